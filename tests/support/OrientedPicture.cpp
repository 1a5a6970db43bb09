#include "OrientedPicture.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace OmbrelicTest
{

namespace
{

// The sample bytes of pixel (x, y), y counted from the top.
const BYTE* PixelAt(FIBITMAP* bitmap, unsigned x, unsigned y)
{
    // Whole bytes per pixel: depths below 8 bits do not fit here, and ShowsUpright turns them away
    // first.
    const unsigned bytes = FreeImage_GetBPP(bitmap) / 8;
    return FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap) - 1 - y)) +
           std::size_t{x} * bytes;
}

// A step or a place in the stored picture "ABC/DEF", in pixels.
struct Cell {
    long x = 0;
    long y = 0;

    Cell operator-(const Cell& other) const { return {x - other.x, y - other.y}; }
};

// Where a letter of "ABC/DEF" is stored.
Cell StoredCell(char letter)
{
    const long index = letter - 'A';
    return {index % 3, index / 3};
}

} // namespace

Ombrelic::FreeImageBitmap BlockPicture(unsigned width, unsigned height)
{
    Ombrelic::FreeImageBitmap bitmap(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            // Sixteen numbers per row of blocks keep the numbers distinct up to a width of 128
            // pixels. Block 1 gets the values 107, 143 and 49; the remainders keep each value at
            // 239 or below, within a byte.
            const unsigned block = (y / 8) * 16 + x / 8;
            RGBQUAD colour{static_cast<BYTE>(40 + (block * 67) % 200),
                           static_cast<BYTE>(30 + (block * 113) % 210),
                           static_cast<BYTE>(20 + (block * 29) % 220), 0};
            FreeImage_SetPixelColor(bitmap.get(), x, height - 1 - y, &colour);
        }
    }
    return bitmap;
}

std::string EncodedPicture(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags)
{
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::string bytes;
    if (FreeImage_SaveToMemory(format, bitmap, memory, flags)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        // The pointer leads into the stream's own buffer, so the bytes are copied out before the
        // stream is closed.
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    FreeImage_CloseMemory(memory);
    return bytes;
}

std::string JpegWithOrientation(const std::string& jpeg, int orientation)
{
    // APP1 "Exif": a little-endian TIFF header and one directory with one SHORT entry.
    // clang-format off
    const char segment[] = {
        '\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, // marker, length, name
        'I', 'I', 42, 0, 8, 0, 0, 0,                     // TIFF header, directory at 8
        1, 0,                                            // one entry
        0x12, 0x01, 3, 0, 1, 0, 0, 0,                    // Orientation, SHORT, 1 value
        static_cast<char>(orientation), 0, 0, 0,         // the value
        0, 0, 0, 0,                                      // no next directory
    };
    // clang-format on
    return jpeg.substr(0, 2) + std::string(segment, sizeof segment) + jpeg.substr(2);
}

std::string_view UprightLayout(int orientation)
{
    // Written out by hand from what each value means, so that they share no mistake with code
    // that turns pictures.
    static constexpr std::array<std::string_view, 8> kLayouts = {
        "ABC/DEF",  // 1 as stored
        "CBA/FED",  // 2 mirrored left-right
        "FED/CBA",  // 3 turned 180 degrees
        "DEF/ABC",  // 4 mirrored top-bottom
        "AD/BE/CF", // 5 mirrored along the top-left to bottom-right diagonal
        "DA/EB/FC", // 6 turned 90 degrees clockwise
        "FC/EB/DA", // 7 mirrored along the top-right to bottom-left diagonal
        "CF/BE/AD", // 8 turned 90 degrees counter-clockwise
    };
    if (orientation < 1 || orientation > 8)
        return {};
    return kLayouts[static_cast<std::size_t>(orientation - 1)];
}

bool ShowsUpright(FIBITMAP* stored, FIBITMAP* upright, int orientation, int tolerance)
{
    if (stored == nullptr || upright == nullptr ||
        FreeImage_GetBPP(stored) != FreeImage_GetBPP(upright) || FreeImage_GetBPP(stored) < 8)
        return false;
    // Values outside 1 to 8 mean nothing; a viewer shows the picture as stored.
    std::string_view layout = UprightLayout(orientation);
    if (layout.empty())
        layout = UprightLayout(1);
    const std::size_t rowLength = layout.find('/');
    const auto letterAt = [&](std::size_t x, std::size_t y) {
        return layout[y * (rowLength + 1) + x];
    };
    // Read off the layout: the stored cell shown top left, and the stored steps that match one
    // pixel to the right and one pixel down in the upright picture. Both carry over to any size:
    // the corner of "ABC/DEF" shown top left is that corner of every stored picture.
    const Cell origin = StoredCell(letterAt(0, 0));
    const Cell right = StoredCell(letterAt(1, 0)) - origin;
    const Cell down = StoredCell(letterAt(0, 1)) - origin;
    // Two letters a row: the upright picture's rows are the stored columns.
    const bool quarter = rowLength == 2;

    const unsigned w = FreeImage_GetWidth(stored);
    const unsigned h = FreeImage_GetHeight(stored);
    if (FreeImage_GetWidth(upright) != (quarter ? h : w) ||
        FreeImage_GetHeight(upright) != (quarter ? w : h))
        return false;
    const long startX = origin.x == 0 ? 0 : long{w} - 1;
    const long startY = origin.y == 0 ? 0 : long{h} - 1;
    const unsigned bytes = FreeImage_GetBPP(stored) / 8;
    for (unsigned y = 0; y < FreeImage_GetHeight(upright); ++y) {
        for (unsigned x = 0; x < FreeImage_GetWidth(upright); ++x) {
            const long sx = startX + right.x * long{x} + down.x * long{y};
            const long sy = startY + right.y * long{x} + down.y * long{y};
            if (sx < 0 || sx >= long{w} || sy < 0 || sy >= long{h})
                return false;
            const BYTE* want =
                PixelAt(stored, static_cast<unsigned>(sx), static_cast<unsigned>(sy));
            const BYTE* got = PixelAt(upright, x, y);
            for (unsigned i = 0; i < bytes; ++i) {
                if (std::abs(int{want[i]} - int{got[i]}) > tolerance)
                    return false;
            }
        }
    }
    return true;
}

int LargestSampleDifference(FIBITMAP* a, FIBITMAP* b)
{
    // Two bytes differ by 255 at most, so 256 cannot be mistaken for a measured difference.
    if (a == nullptr || b == nullptr || FreeImage_GetBPP(a) != FreeImage_GetBPP(b) ||
        FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
        FreeImage_GetHeight(a) != FreeImage_GetHeight(b))
        return 256;
    int largest = 0;
    // The bytes that hold pixels, without the padding at the end of a scan line.
    const unsigned line = FreeImage_GetLine(a);
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
        const BYTE* pa = FreeImage_GetScanLine(a, static_cast<int>(y));
        const BYTE* pb = FreeImage_GetScanLine(b, static_cast<int>(y));
        for (unsigned i = 0; i < line; ++i)
            largest = std::max(largest, std::abs(int{pa[i]} - int{pb[i]}));
    }
    return largest;
}

} // namespace OmbrelicTest
