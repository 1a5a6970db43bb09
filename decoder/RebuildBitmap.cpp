#include "decoder/RebuildBitmap.h"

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

bool ReadAt(int fd, void* into, std::uint64_t size, std::uint64_t offset)
{
    char* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = pread(fd, at, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        size -= static_cast<std::uint64_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

std::optional<std::uint64_t> SizeOf(int fd)
{
    struct stat info {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

} // namespace

std::optional<DecodedImage> RebuildDecodedImage(const Answer& answer, int data)
{
    const std::optional<std::uint64_t> dataSize = SizeOf(data);
    if (!dataSize || !DecoderProtocol::IsWellFormed(answer, *dataSize))
        return std::nullopt;
    const DecoderProtocol::AnswerLayout layout = DecoderProtocol::LayoutOf(answer);

    std::string rowBytes(answer.rowsSize, '\0');
    if (!ReadAt(data, rowBytes.data(), rowBytes.size(), layout.rows))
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

    if (!ReadAt(data, FreeImage_GetBits(bitmap), layout.bitsSize, layout.bits) ||
        !ReadAt(data, FreeImage_GetPalette(bitmap), std::uint64_t{answer.paletteCount} * 4,
                layout.palette))
        return std::nullopt;
    if (answer.transparencyCount != 0) {
        BYTE table[256];
        if (!ReadAt(data, table, answer.transparencyCount, layout.transparency))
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
        if (!ReadAt(data, profile.data(), profile.size(), layout.icc))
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

} // namespace Ombrelic
