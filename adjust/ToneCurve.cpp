/*
 * Builds a 256-entry table of the combined gamma, brightness and contrast change, and maps a
 * bitmap's colour bytes through it in place. MakeToneCurve is called once per set of values, and
 * ApplyToneCurve can then reuse its table for any number of bitmaps. CanApplyToneCurve guards the
 * entry, so a null or unsupported bitmap is left untouched.
 */
#include "ToneCurve.h"

#include "adjust/ParallelBands.h"
#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

std::optional<ToneCurve> MakeToneCurve(double dGamma, double dBrightness, double dContrast)
{
    const FreeImageBitmap strip(FreeImage_Allocate(256, 1, 24));
    if (!strip)
        return std::nullopt;
    BYTE* line = FreeImage_GetScanLine(strip.get(), 0);
    // Pixel n holds the grey level n in all three channels, so after the calls its bytes are the
    // image of n.
    for (int level = 0; level < 256; ++level)
        for (int c = 0; c < 3; ++c)
            line[level * 3 + c] = static_cast<BYTE>(level);
    FreeImage_AdjustGamma(strip.get(), dGamma);
    FreeImage_AdjustBrightness(strip.get(), dBrightness);
    FreeImage_AdjustContrast(strip.get(), dContrast);
    ToneCurve curve{};
    // One channel is enough, because all three started equal and are mapped alike: level 200 is
    // read from byte 600.
    for (int level = 0; level < 256; ++level)
        curve[static_cast<std::size_t>(level)] = line[level * 3];
    return curve;
}

bool CanApplyToneCurve(FIBITMAP* bitmap)
{
    if (bitmap == nullptr || FreeImage_GetImageType(bitmap) != FIT_BITMAP)
        return false;
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    return bpp == 8 || bpp == 24 || bpp == 32;
}

void ApplyToneCurve(FIBITMAP* bitmap, const ToneCurve& curve, unsigned nThreads)
{
    if (!CanApplyToneCurve(bitmap))
        return;
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    if (bpp == 8) {
        // The library maps a palette's entries or a grey ramp's pixels as it sees fit.
        ToneCurve table = curve;
        // The call takes a non-const table, hence the copy of the curve.
        FreeImage_AdjustCurve(bitmap, table.data(), FICC_RGB);
        return;
    }
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    const unsigned step = bpp / 8;
    // Bands are disjoint row ranges and the curve is only read, so the threads need no lock.
    ForEachBand(height, ThreadsForPixels(static_cast<std::size_t>(width) * height, nThreads),
                [&](std::size_t begin, std::size_t end) {
                    for (std::size_t y = begin; y < end; ++y) {
                        BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
                        for (unsigned x = 0; x < width; ++x) {
                            BYTE* pixel = line + x * step;
                            pixel[0] = curve[pixel[0]];
                            pixel[1] = curve[pixel[1]];
                            pixel[2] = curve[pixel[2]];
                        }
                    }
                });
}

} // namespace Ombrelic
