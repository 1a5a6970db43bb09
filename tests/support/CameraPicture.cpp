#include "CameraPicture.h"

#include <algorithm>
#include <random>

namespace OmbrelicTest
{

Ombrelic::FreeImageBitmap CameraPicture(unsigned width, unsigned height)
{
    Ombrelic::FreeImageBitmap bitmap(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    if (!bitmap)
        return bitmap;
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    for (int y = 0; y < h; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < w; ++x) {
            const int dx = x - w / 3;
            const int dy = y - h / 2;
            const bool disc = dx * dx + dy * dy < (h / 5) * (h / 5);
            const bool bar = x > w * 2 / 3 && x < w * 3 / 4;
            const int red = x * 200 / w + 30 + grain(noise);
            const int green = y * 180 / h + 40 + grain(noise);
            const int blue = (disc ? 220 : bar ? 20 : (x + y) * 120 / (w + h) + 60) + grain(noise);
            BYTE* pixel = line + 3 * x;
            pixel[FI_RGBA_RED] = static_cast<BYTE>(std::clamp(red, 0, 255));
            pixel[FI_RGBA_GREEN] = static_cast<BYTE>(std::clamp(green, 0, 255));
            pixel[FI_RGBA_BLUE] = static_cast<BYTE>(std::clamp(blue, 0, 255));
        }
    }
    return bitmap;
}

} // namespace OmbrelicTest
