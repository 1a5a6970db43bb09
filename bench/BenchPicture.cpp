/*
 * Builds the synthetic test picture in memory, pixel by pixel from arithmetic and seeded noise,
 * and reduces a set of timings to one figure for the benchmarks.
 */
#include "BenchPicture.h"

#include <algorithm>
#include <random>

#include <FreeImage.h>

namespace OmbrelicBench
{

Ombrelic::FreeImageBitmap PhotoLikePicture(int width, int height, unsigned seed, int grain)
{
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24));
    // An empty bitmap goes back when allocation fails, so callers test the result before use.
    if (!bitmap)
        return bitmap;
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> noise(-grain, grain);
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 3;
            const int dy = y - height / 2;
            // At 4000 x 3000 the disc has radius 600 around (1333, 1500).
            const bool disc = dx * dx + dy * dy < (height / 5) * (height / 5);
            const bool bar = x > width * 2 / 3 && x < width * 3 / 4;
            const int red = x * 200 / width + 30 + noise(generator);
            const int green = y * 180 / height + 40 + noise(generator);
            const int blue = (disc  ? 220
                              : bar ? 20
                                    : (x + y) * 120 / (width + height) + 60) +
                             noise(generator);
            // With a grain above 20 the bar's blue of 20 can fall below 0; unclamped, -1 would
            // wrap to 255.
            line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(std::clamp(red, 0, 255));
            line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(std::clamp(green, 0, 255));
            line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(std::clamp(blue, 0, 255));
        }
    }
    return bitmap;
}

double Median(std::vector<double> values)
{
    // Sorts the by-value copy, so the caller's order stays; needs at least one value.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace OmbrelicBench
