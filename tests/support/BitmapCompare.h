#pragma once

#include <cstring>

#include <FreeImage.h>

namespace OmbrelicTest
{

// True when both bitmaps have the same size, colour depth, palette and pixel bytes.
inline bool SamePixels(FIBITMAP* a, FIBITMAP* b)
{
    if (a == nullptr || b == nullptr || FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
        FreeImage_GetHeight(a) != FreeImage_GetHeight(b) ||
        FreeImage_GetBPP(a) != FreeImage_GetBPP(b) ||
        FreeImage_GetColorsUsed(a) != FreeImage_GetColorsUsed(b))
        return false;
    if (FreeImage_GetColorsUsed(a) != 0 &&
        std::memcmp(FreeImage_GetPalette(a), FreeImage_GetPalette(b),
                    FreeImage_GetColorsUsed(a) * sizeof(RGBQUAD)) != 0)
        return false;
    const unsigned lineBytes = FreeImage_GetLine(a);
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
        if (std::memcmp(FreeImage_GetScanLine(a, static_cast<int>(y)),
                        FreeImage_GetScanLine(b, static_cast<int>(y)), lineBytes) != 0)
            return false;
    }
    return true;
}

// Number of tags in all twelve metadata models together.
inline unsigned TagCountInAllModels(FIBITMAP* bitmap)
{
    unsigned count = 0;
    for (int model = 0; model < 12; ++model)
        count += FreeImage_GetMetadataCount(static_cast<FREE_IMAGE_MDMODEL>(model), bitmap);
    return count;
}

} // namespace OmbrelicTest
