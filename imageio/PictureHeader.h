#pragma once

#include <optional>
#include <string_view>

namespace Ombrelic
{

// What a JPEG's or PNG's header tells without decoding it, read by our own walker: the picture's
// size and depth and, for a JPEG, its EXIF Orientation.
struct PictureHeader {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitsPerPixel = 0; // bits a sample times samples a pixel
    // The EXIF Orientation (1 to 8) as the decoder reads it; nothing when the EXIF segment cannot
    // be read plainly (damaged, repeated, or the tag of an unexpected type), so that the decoder
    // has to tell.
    std::optional<int> orientation;
};

// A JPEG's frame (the first SOF segment before the first scan) and its EXIF Orientation (the
// first IFD of the APP1 "Exif" segment; 1 without one). Nothing when the segments before the
// first scan do not all fit, or no frame with a height comes before it.
std::optional<PictureHeader> ReadJpegHeader(std::string_view jpeg);

// A PNG's IHDR chunk (orientation 1: PNGs are never turned). Nothing when the file does not start
// with a whole IHDR of a known colour type and depth.
std::optional<PictureHeader> ReadPngHeader(std::string_view png);

} // namespace Ombrelic
