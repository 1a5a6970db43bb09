#include "OrientedPicture.h"

#include <algorithm>
#include <cstdlib>

namespace OmbrelicTest
{

namespace
{

// The sample bytes of pixel (x, y), y counted from the top.
const BYTE* PixelAt(FIBITMAP* bitmap, unsigned x, unsigned y)
{
    const unsigned bytes = FreeImage_GetBPP(bitmap) / 8;
    return FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap) - 1 - y)) +
           std::size_t{x} * bytes;
}

} // namespace

Ombrelic::FreeImageBitmap BlockPicture(unsigned width, unsigned height)
{
    Ombrelic::FreeImageBitmap bitmap(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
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
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    FreeImage_CloseMemory(memory);
    return bytes;
}

std::string JpegWithOrientation(const std::string& jpeg, int orientation)
{
    // APP1 "Exif": a little-endian TIFF header and one directory with one SHORT entry.
    const char segment[] = {'\xFF',
                            '\xE1',
                            0,
                            34,
                            'E',
                            'x',
                            'i',
                            'f',
                            0,
                            0, // marker, length, name
                            'I',
                            'I',
                            42,
                            0,
                            8,
                            0,
                            0,
                            0, // TIFF header, directory at 8
                            1,
                            0, // one entry
                            0x12,
                            0x01,
                            3,
                            0,
                            1,
                            0,
                            0,
                            0, // Orientation, SHORT, 1 value
                            static_cast<char>(orientation),
                            0,
                            0,
                            0, // the value
                            0,
                            0,
                            0,
                            0}; // no next directory
    return jpeg.substr(0, 2) + std::string(segment, sizeof segment) + jpeg.substr(2);
}

bool ShowsUpright(FIBITMAP* stored, FIBITMAP* upright, int orientation, int tolerance)
{
    if (stored == nullptr || upright == nullptr ||
        FreeImage_GetBPP(stored) != FreeImage_GetBPP(upright) || FreeImage_GetBPP(stored) < 8)
        return false;
    const unsigned w = FreeImage_GetWidth(stored);
    const unsigned h = FreeImage_GetHeight(stored);
    const bool quarter = orientation >= 5;
    if (FreeImage_GetWidth(upright) != (quarter ? h : w) ||
        FreeImage_GetHeight(upright) != (quarter ? w : h))
        return false;
    const unsigned bytes = FreeImage_GetBPP(stored) / 8;
    for (unsigned y = 0; y < FreeImage_GetHeight(upright); ++y) {
        for (unsigned x = 0; x < FreeImage_GetWidth(upright); ++x) {
            unsigned sx = x;
            unsigned sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            const BYTE* want = PixelAt(stored, sx, sy);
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
    if (a == nullptr || b == nullptr || FreeImage_GetBPP(a) != FreeImage_GetBPP(b) ||
        FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
        FreeImage_GetHeight(a) != FreeImage_GetHeight(b))
        return 256;
    int largest = 0;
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
