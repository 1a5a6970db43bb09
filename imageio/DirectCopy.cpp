#include "imageio/DirectCopy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "imageio/PictureHeader.h"
#include "model/LoadImageFile.h"
#include "platform/UniqueFd.h"

namespace Ombrelic
{

namespace
{

// The deepest pixel layout the decoder may give a JPEG or PNG (16-bit RGBA): a picture that fits
// the bound at this depth fits it at the one the decoder picks.
constexpr unsigned kDeepestBitsPerPixel = 64;

// The size of the open file; nothing when it cannot be told or the file is larger than the
// decoder reads.
std::optional<std::size_t> FileSize(int fd)
{
    struct stat info {
    };
    if (fstat(fd, &info) != 0 || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > kMaxImageBytes)
        return std::nullopt;
    return static_cast<std::size_t>(info.st_size);
}

template <typename Source>
std::optional<DirectCopyPlan> PlanCopy(Source& source, std::string_view start)
{
    const bool bJpeg = start.substr(0, 2) == "\xFF\xD8";
    const std::optional<PictureHeader> header =
        bJpeg ? ReadJpegHeader(start) : ReadPngHeader(start);
    if (!header || header->orientation != 1 ||
        !FitsDecodeBound(header->width, header->height,
                         std::max(header->bitsPerPixel, kDeepestBitsPerPixel)))
        return std::nullopt;
    std::optional<StrippedPieces> kept = bJpeg ? StripJpegPieces(source) : StripPngPieces(source);
    if (!kept || kept->nScans > kMaxJpegScans)
        return std::nullopt;
    DirectCopyPlan plan;
    plan.facts.bMetaTag = kept->nDropped != 0 ? 1 : 0;
    plan.facts.nDropped = kept->nDropped;
    plan.facts.droppedKinds = kept->kinds;
    plan.facts.width = header->width;
    plan.facts.height = header->height;
    plan.kept = std::move(*kept);
    return plan;
}

} // namespace

std::optional<DirectCopyPlan> PlanDirectCopy(FileWindow& source, std::string_view start)
{
    return PlanCopy(source, start);
}

std::optional<DirectCopyPlan> PlanDirectCopy(std::string_view source)
{
    return PlanCopy(source, source);
}

std::optional<PreparedCopy> PrepareDirectCopy(const std::string& path, const std::string& folder,
                                              ReadBuffer& buffer)
{
    const UniqueFd file(OpenPictureFile(path));
    const std::optional<std::size_t> size = file ? FileSize(file.get()) : std::nullopt;
    if (!size)
        return std::nullopt;
    FileWindow source(file.get(), *size, buffer);
    const std::optional<std::string_view> start = source.Start();
    if (!start)
        return std::nullopt;
    // The header is read from the window's start before the walk moves the window.
    const bool bJpeg = start->substr(0, 2) == "\xFF\xD8";
    std::optional<DirectCopyPlan> plan = PlanDirectCopy(source, *start);
    if (!plan)
        return std::nullopt;
    PreparedCopy prepared;
    prepared.format = bJpeg ? PreparedCopy::Format::Jpeg : PreparedCopy::Format::Png;
    prepared.copy = std::move(plan->facts);
    if (prepared.copy->bMetaTag == 0)
        return prepared;
    prepared.file = WrittenTemporary(folder, source, plan->kept.pieces);
    return prepared;
}

std::unique_ptr<TemporaryOutputFile> WrittenTemporary(const std::string& folder,
                                                      const std::vector<std::string_view>& pieces)
{
    auto file = std::make_unique<TemporaryOutputFile>(folder);
    for (const std::string_view piece : pieces) {
        if (!file->Write(piece))
            break; // given up, and its Error() tells why
    }
    return file;
}

std::unique_ptr<TemporaryOutputFile> WrittenTemporary(const std::string& folder, FileWindow& source,
                                                      const std::vector<SourceRange>& pieces)
{
    auto file = std::make_unique<TemporaryOutputFile>(folder);
    for (const SourceRange piece : pieces) {
        for (std::size_t done = 0; file->IsOpen() && done < piece.size;) {
            const std::size_t n = std::min(piece.size - done, kLongestByteView);
            const std::optional<std::string_view> bytes = source.Bytes(piece.offset + done, n);
            // A source that cannot be read gives no copy; a write that fails gives the file up,
            // and its Error() tells why.
            if (!bytes)
                return nullptr;
            if (!file->Write(*bytes))
                break;
            done += n;
        }
    }
    return file;
}

} // namespace Ombrelic
