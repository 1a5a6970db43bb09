#include "decoder/RebuildBitmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Ombrelic
{

namespace
{

using DecoderProtocol::Answer;

// A read-only view of the answer's memory file. The pages may still change meanwhile, so
// everything but the pixels is copied out before it is looked at.
class AnswerView
{
  public:
    AnswerView(int fd, std::uint64_t size)
    {
        if (size == 0)
            return;
        void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            m_map = map;
            m_size = size;
        }
    }
    ~AnswerView()
    {
        if (m_map != nullptr)
            munmap(m_map, m_size);
    }
    AnswerView(const AnswerView&) = delete;
    AnswerView& operator=(const AnswerView&) = delete;

    explicit operator bool() const { return m_map != nullptr; }
    const char* At(std::uint64_t offset) const { return static_cast<const char*>(m_map) + offset; }

  private:
    void* m_map = nullptr;
    std::uint64_t m_size = 0;
};

// The size of a memory file that can no longer shrink. The seal is looked at before the size:
// a file sealed later could have been shrunk after its size was taken, and reading the pages
// past its new end would end the program with SIGBUS. Once sealed, it only grows.
std::optional<std::uint64_t> SealedSizeOf(int fd)
{
    const int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & F_SEAL_SHRINK) == 0)
        return std::nullopt;
    struct stat info {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

// Fills the `size` bytes at `out` from `offset` in the file; false when it holds fewer bytes.
bool ReadAt(int fd, std::uint64_t offset, void* out, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, static_cast<char*>(out) + done, size - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool ReadAt(int fd, std::uint64_t offset, std::string& out)
{
    return ReadAt(fd, offset, out.data(), out.size());
}

} // namespace

std::optional<PictureFacts> RebuildFacts(const Answer& answer, int data)
{
    const std::optional<std::uint64_t> dataSize = SealedSizeOf(data);
    if (!dataSize || !DecoderProtocol::IsWellFormedFacts(answer, *dataSize))
        return std::nullopt;
    std::string rowBytes;
    if (answer.rowsSize != 0) {
        const AnswerView view(data, answer.rowsSize);
        if (!view)
            return std::nullopt;
        rowBytes.assign(view.At(0), answer.rowsSize);
    }
    std::optional<std::vector<MetaTagRow>> rows =
        DecoderProtocol::DecodeRows(rowBytes, answer.rowCount);
    if (!rows)
        return std::nullopt;
    return PictureFacts{static_cast<std::int32_t>(answer.bMetaTag), std::move(*rows)};
}

std::optional<DecodedImage> RebuildDecodedImage(const Answer& answer, int data, bool preview)
{
    const std::optional<std::uint64_t> dataSize = SealedSizeOf(data);
    if (!dataSize || !DecoderProtocol::IsWellFormed(answer, *dataSize, preview))
        return std::nullopt;
    const DecoderProtocol::AnswerLayout layout = DecoderProtocol::LayoutOf(answer);

    // Everything is read with pread, pixels included: a picture's worth of memory mapped and
    // unmapped for every answer would hold up the page faults of the program's other threads.
    std::string rowBytes(answer.rowsSize, '\0');
    if (!ReadAt(data, layout.rows, rowBytes))
        return std::nullopt;
    std::optional<std::vector<MetaTagRow>> rows =
        DecoderProtocol::DecodeRows(rowBytes, answer.rowCount);
    if (!rows)
        return std::nullopt;

    DecodedImage image;
    image.bitmap.reset(FreeImage_AllocateT(
        static_cast<FREE_IMAGE_TYPE>(answer.imageType), static_cast<int>(answer.width),
        static_cast<int>(answer.height), static_cast<int>(answer.bpp), answer.redMask,
        answer.greenMask, answer.blueMask));
    FIBITMAP* bitmap = image.bitmap.get();
    // The library must lay the bitmap out exactly as the answer does, or the copies below
    // would not fit it.
    if (bitmap == nullptr || FreeImage_GetPitch(bitmap) != answer.pitch ||
        FreeImage_GetBPP(bitmap) != answer.bpp ||
        (answer.paletteCount != 0 && (FreeImage_GetPalette(bitmap) == nullptr ||
                                      FreeImage_GetColorsUsed(bitmap) != answer.paletteCount)))
        return std::nullopt;

    if (!ReadAt(data, layout.bits, FreeImage_GetBits(bitmap), layout.bitsSize))
        return std::nullopt;
    if (answer.paletteCount != 0 && !ReadAt(data, layout.palette, FreeImage_GetPalette(bitmap),
                                            std::size_t{answer.paletteCount} * 4))
        return std::nullopt;
    if (answer.transparencyCount != 0) {
        BYTE table[256];
        if (!ReadAt(data, layout.transparency, table, answer.transparencyCount))
            return std::nullopt;
        FreeImage_SetTransparencyTable(bitmap, table, static_cast<int>(answer.transparencyCount));
    }
    FreeImage_SetTransparent(bitmap, answer.transparent != 0);
    if (answer.hasBackground != 0) {
        RGBQUAD background;
        std::memcpy(&background, &answer.background, sizeof background);
        FreeImage_SetBackgroundColor(bitmap, &background);
    }
    FreeImage_SetDotsPerMeterX(bitmap, answer.dotsPerMeterX);
    FreeImage_SetDotsPerMeterY(bitmap, answer.dotsPerMeterY);
    if (answer.iccSize != 0) {
        std::string profile(answer.iccSize, '\0');
        if (!ReadAt(data, layout.icc, profile))
            return std::nullopt;
        FIICCPROFILE* icc =
            FreeImage_CreateICCProfile(bitmap, profile.data(), static_cast<long>(profile.size()));
        if (icc == nullptr)
            return std::nullopt;
        icc->flags = static_cast<WORD>(answer.iccFlags);
    }
    image.bMetaTag = static_cast<std::int32_t>(answer.bMetaTag);
    image.exifRows = std::move(*rows);
    return image;
}

std::optional<FileCopy> RebuildFileCopy(const Answer& answer, int data, DecoderProtocol::Task task)
{
    using DecoderProtocol::CopyKind;
    const std::optional<std::uint64_t> dataSize = SealedSizeOf(data);
    if (!dataSize || !DecoderProtocol::IsWellFormedCopy(answer, *dataSize))
        return std::nullopt;
    const bool reencode = task == DecoderProtocol::Task::Reencode;
    if (reencode ? answer.copyKind == CopyKind::Lossless : answer.copyKind == CopyKind::Unencodable)
        return std::nullopt;
    // Read rather than mapped: the copy goes on to a file as it is, and a mapping of its pages
    // would cost more than the one copy.
    std::string rowBytes(answer.rowsSize, '\0');
    if (!ReadAt(data, 0, rowBytes))
        return std::nullopt;
    std::optional<std::vector<MetaTagRow>> rows =
        DecoderProtocol::DecodeRows(rowBytes, answer.rowCount);
    if (!rows)
        return std::nullopt;
    FileCopy copy;
    copy.exifRows = std::move(*rows);
    copy.bytes.resize(answer.copySize);
    if (!ReadAt(data, answer.rowsSize, copy.bytes))
        return std::nullopt;
    copy.bMetaTag = static_cast<std::int32_t>(answer.bMetaTag);
    copy.bLossless = !reencode && answer.copyKind != CopyKind::Reencoded;
    copy.bTurned = answer.copyTurned != 0;
    copy.nDropped = answer.droppedCount;
    copy.droppedKinds = answer.droppedKinds;
    copy.width = answer.width;
    copy.height = answer.height;
    // A copy exactly when the source carries metadata, unless its format cannot take it.
    if ((copy.bMetaTag != 0 && answer.copyKind != CopyKind::Unencodable) != !copy.bytes.empty())
        return std::nullopt;
    return copy;
}

std::optional<ReencodeAnswer> RebuildReencodeAnswer(const Answer& answer, int data)
{
    ReencodeAnswer rebuilt;
    if (answer.status != DecoderProtocol::Status::Decoded) {
        rebuilt.copy = RebuildFileCopy(answer, data, DecoderProtocol::Task::Reencode);
        if (!rebuilt.copy)
            return std::nullopt;
        return rebuilt;
    }
    // Only a marked picture past the helper's bound comes back as pixels: anything else is
    // refused before its pixels are read.
    if (answer.bMetaTag != 1 || std::uint64_t{answer.pitch} * answer.height <=
                                    DecoderProtocol::kLargestPictureEncodedInHelper)
        return std::nullopt;
    rebuilt.picture = RebuildDecodedImage(answer, data);
    if (!rebuilt.picture)
        return std::nullopt;
    return rebuilt;
}

} // namespace Ombrelic
