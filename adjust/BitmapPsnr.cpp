/*
 * Measures how far two bitmaps differ by converting both to 24 bits, averaging the squared
 * differences of their samples and putting the result on a decibel scale.
 */
#include "BitmapPsnr.h"

#include <cmath>
#include <limits>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

double BitmapPsnr(FIBITMAP* a, FIBITMAP* b)
{
    if (a == nullptr || b == nullptr || FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
        FreeImage_GetHeight(a) != FreeImage_GetHeight(b))
        return -1.0;
    const FreeImageBitmap colourA(FreeImage_ConvertTo24Bits(a));
    const FreeImageBitmap colourB(FreeImage_ConvertTo24Bits(b));
    if (!colourA || !colourB)
        return -1.0;
    const unsigned width = FreeImage_GetWidth(a);
    const unsigned height = FreeImage_GetHeight(a);
    double sum = 0.0;
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* lineA = FreeImage_GetScanLine(colourA.get(), static_cast<int>(y));
        const BYTE* lineB = FreeImage_GetScanLine(colourB.get(), static_cast<int>(y));
        // Only width * 3 bytes count; a scan line may end in padding bytes that hold no picture.
        for (unsigned i = 0; i < width * 3; ++i) {
            const double difference = static_cast<double>(lineA[i]) - lineB[i];
            sum += difference * difference;
        }
    }
    const double meanSquare = sum / (static_cast<double>(width) * height * 3.0);
    // Identical pixels would lead to a division by zero below. For comparison, a mean square of
    // 65.025 gives a quotient of 1000 and so 30 dB.
    if (meanSquare == 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

} // namespace Ombrelic
