#include "imageio/PictureHeader.h"

#include <cstdint>

namespace Ombrelic
{

namespace
{

constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kShortType = 3;

unsigned Byte(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t BigEndian(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | Byte(bytes, at + i);
    return value;
}

// TIFF fields in the byte order the TIFF header names.
struct TiffReader {
    std::string_view tiff;
    bool bLittle = false;

    std::uint32_t Read(std::size_t at, std::size_t size) const
    {
        if (!bLittle)
            return BigEndian(tiff, at, size);
        std::uint32_t value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | Byte(tiff, at + i);
        return value;
    }
};

bool IsFrameMarker(unsigned marker)
{
    // SOF0 to SOF15, but DHT (C4), JPG (C8) and DAC (CC) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The Orientation in the first IFD of an EXIF segment's TIFF data; nothing when that IFD does not
// fit, holds the tag twice, or holds it as anything but one SHORT.
std::optional<int> TiffOrientation(std::string_view tiff)
{
    if (tiff.size() < 8)
        return std::nullopt;
    TiffReader reader{tiff, tiff.substr(0, 2) == "II"};
    if ((!reader.bLittle && tiff.substr(0, 2) != "MM") || reader.Read(2, 2) != 42)
        return std::nullopt;
    const std::uint32_t ifd = reader.Read(4, 4);
    if (ifd < 8 || ifd > tiff.size() - 2)
        return std::nullopt;
    const std::uint32_t count = reader.Read(ifd, 2);
    if ((tiff.size() - ifd - 2) / 12 < count)
        return std::nullopt;
    std::optional<int> orientation;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + std::size_t{12} * i;
        if (reader.Read(entry, 2) != kOrientationTag)
            continue;
        if (orientation || reader.Read(entry + 2, 2) != kShortType ||
            reader.Read(entry + 4, 4) != 1)
            return std::nullopt;
        const std::uint32_t value = reader.Read(entry + 8, 2);
        // The decoder takes a value outside 1 to 8 as 1.
        orientation = value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return orientation.value_or(1);
}

} // namespace

std::optional<PictureHeader> ReadJpegHeader(std::string_view jpeg)
{
    if (jpeg.size() < 4 || Byte(jpeg, 0) != 0xFF || Byte(jpeg, 1) != 0xD8)
        return std::nullopt;
    PictureHeader header;
    bool bFrame = false;
    int nExif = 0;
    std::optional<int> orientation = 1;
    std::size_t at = 2;
    for (;;) {
        if (at + 4 > jpeg.size() || Byte(jpeg, at) != 0xFF)
            return std::nullopt;
        const unsigned marker = Byte(jpeg, at + 1);
        if (marker == 0xFF) {
            ++at; // a fill byte
            continue;
        }
        if (marker == 0xDA)
            break;
        const std::size_t length = BigEndian(jpeg, at + 2, 2);
        if (length < 2 || length > jpeg.size() - at - 2)
            return std::nullopt;
        const std::string_view payload = jpeg.substr(at + 4, length - 2);
        if (IsFrameMarker(marker) && !bFrame) {
            if (payload.size() < 6)
                return std::nullopt;
            header.height = BigEndian(payload, 1, 2);
            header.width = BigEndian(payload, 3, 2);
            header.bitsPerPixel = Byte(payload, 0) * Byte(payload, 5);
            bFrame = true;
        } else if (marker == 0xE1 && payload.substr(0, 4) == "Exif") {
            // The decoder reads the first EXIF segment; with more than one, or one it might read
            // differently, it has to tell.
            orientation = ++nExif == 1 && payload.substr(0, 6) == std::string_view("Exif\0\0", 6)
                              ? TiffOrientation(payload.substr(6))
                              : std::nullopt;
        }
        at += 2 + length;
    }
    if (!bFrame || header.width == 0 || header.height == 0 || header.bitsPerPixel == 0)
        return std::nullopt;
    header.orientation = orientation;
    return header;
}

std::optional<PictureHeader> ReadPngHeader(std::string_view png)
{
    constexpr std::string_view kStart("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    if (png.size() < 33 || png.substr(0, kStart.size()) != kStart)
        return std::nullopt;
    unsigned samples = 0;
    switch (Byte(png, 25)) { // colour type
    case 0:                  // grey
    case 3:                  // palette
        samples = 1;
        break;
    case 2: // RGB
        samples = 3;
        break;
    case 4: // grey and alpha
        samples = 2;
        break;
    case 6: // RGBA
        samples = 4;
        break;
    default:
        return std::nullopt;
    }
    // The depths the PNG format allows for the colour type.
    const unsigned depth = Byte(png, 24);
    const bool bLowDepth = depth == 1 || depth == 2 || depth == 4;
    const bool bAllowed = depth == 8 || (depth == 16 && Byte(png, 25) != 3) ||
                          (bLowDepth && (Byte(png, 25) == 0 || Byte(png, 25) == 3));
    if (!bAllowed)
        return std::nullopt;
    PictureHeader header;
    header.width = BigEndian(png, 16, 4);
    header.height = BigEndian(png, 20, 4);
    header.bitsPerPixel = depth * samples;
    header.orientation = 1;
    if (header.width == 0 || header.height == 0)
        return std::nullopt;
    return header;
}

} // namespace Ombrelic
