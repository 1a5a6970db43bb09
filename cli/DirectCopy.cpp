/*
 * Cleans a JPEG or PNG without decoding its pixels: the source bytes are cut into pieces, and the
 * pieces to keep are written one after another. PrepareDirectCopy reads the file into the caller's
 * buffer, has PlanDirectCopy judge the header and choose the pieces, and passes them to
 * WrittenTemporary. The pieces are views, not copies, so the bytes they point into must stay
 * unchanged until they are written.
 */
#include "cli/DirectCopy.h"

#include <algorithm>

#include "imageio/PictureHeader.h"
#include "model/LoadImageFile.h"
#include "platform/UniqueFd.h"

namespace Ombrelic::Cli
{

namespace
{

// The deepest pixel layout the decoder may give a JPEG or PNG (16-bit RGBA): a picture that fits
// the bound at this depth fits it at the one the decoder picks.
constexpr unsigned kDeepestBitsPerPixel = 64;

std::optional<std::string_view> ReadPicture(const std::string& path, ReadBuffer& buffer)
{
    const UniqueFd file(OpenPictureFile(path));
    if (!file)
        return std::nullopt;
    return ReadWholeFileInto(file.get(), buffer);
}

} // namespace

std::optional<DirectCopyPlan> PlanDirectCopy(std::string_view source)
{
    const bool bJpeg = source.substr(0, 2) == "\xFF\xD8";
    const std::optional<PictureHeader> header =
        bJpeg ? ReadJpegHeader(source) : ReadPngHeader(source);
    // Copying bytes cannot turn pixels, so only orientation 1 passes. A header that cannot be read
    // or a picture over the decode bound also ends the plan.
    if (!header || header->orientation != 1 ||
        !FitsDecodeBound(header->width, header->height,
                         std::max(header->bitsPerPixel, kDeepestBitsPerPixel)))
        return std::nullopt;
    std::optional<StrippedPieces> kept = bJpeg ? StripJpegPieces(source) : StripPngPieces(source);
    if (!kept)
        return std::nullopt;
    DirectCopyPlan plan;
    plan.facts.bMetaTag = kept->nDropped != 0 ? 1 : 0;
    plan.facts.nDropped = kept->nDropped;
    plan.facts.width = header->width;
    plan.facts.height = header->height;
    plan.kept = std::move(*kept);
    return plan;
}

std::optional<PreparedCopy> PrepareDirectCopy(const std::string& path, const std::string& folder,
                                              ReadBuffer& buffer)
{
    const std::optional<std::string_view> source = ReadPicture(path, buffer);
    std::optional<DirectCopyPlan> plan = source ? PlanDirectCopy(*source) : std::nullopt;
    if (!plan)
        return std::nullopt;
    PreparedCopy prepared;
    prepared.copy = std::move(plan->facts);
    // With nothing dropped there is nothing to write: the facts are returned and prepared.file
    // stays null, which is not a failure.
    if (prepared.copy->bMetaTag == 0)
        return prepared;
    prepared.file = WrittenTemporary(folder, plan->kept.pieces);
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

} // namespace Ombrelic::Cli
