#pragma once

#include <algorithm>

#include <FreeImage.h>

#include "adjust/BoxTransform.h"
#include "model/FreeImageBitmap.h"

namespace OmbrelicTest
{

// A 24-bit picture of a dark grey field with one pure red rectangle (in pixels from the top
// left, right and bottom excluded): the pixels a box should follow.
inline Ombrelic::FreeImageBitmap MakeRedRectangle(int width, int height,
                                                  const Ombrelic::UprightRect& red)
{
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24));
    for (int y = 0; y < height; ++y) {
        // The bitmap's rows go from the bottom up.
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= red.left && x < red.right && y >= red.top && y < red.bottom;
            line[x * 3 + FI_RGBA_RED] = inside ? 255 : 60;
            line[x * 3 + FI_RGBA_GREEN] = inside ? 0 : 60;
            line[x * 3 + FI_RGBA_BLUE] = inside ? 0 : 60;
        }
    }
    return bitmap;
}

// The upright box around the red pixels of a 24- or 32-bit picture, in pixels from the top
// left; empty (all 0) when there are none.
inline Ombrelic::PictureBox RedBounds(FIBITMAP* bitmap)
{
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const int step = static_cast<int>(FreeImage_GetBPP(bitmap)) / 8;
    Ombrelic::PictureBox box{0, double(width), double(height), 0.0, 0.0};
    bool found = false;
    for (int y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // The tones map every channel alike: grey stays grey, red stays far from it.
            const int red = line[x * step + FI_RGBA_RED];
            const int green = line[x * step + FI_RGBA_GREEN];
            const int blue = line[x * step + FI_RGBA_BLUE];
            if (red - green < 40 || red - blue < 40)
                continue;
            found = true;
            box.left = std::min(box.left, double(x));
            box.right = std::max(box.right, double(x + 1));
            box.top = std::min(box.top, double(y));
            box.bottom = std::max(box.bottom, double(y + 1));
        }
    }
    return found ? box : Ombrelic::PictureBox{};
}

// Intersection over union of two boxes, 0 .. 1.
inline double BoxIoU(const Ombrelic::PictureBox& a, const Ombrelic::PictureBox& b)
{
    const Ombrelic::PictureBox both{0, std::max(a.left, b.left), std::max(a.top, b.top),
                                    std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    const double common = both.Area();
    const double all = a.Area() + b.Area() - common;
    return all > 0 ? common / all : 0.0;
}

} // namespace OmbrelicTest
