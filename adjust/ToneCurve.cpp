#include "ToneCurve.h"

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

std::optional<ToneCurve> MakeToneCurve(double dGamma, double dBrightness, double dContrast)
{
    const FreeImageBitmap strip(FreeImage_Allocate(256, 1, 24));
    if (!strip)
        return std::nullopt;
    BYTE* line = FreeImage_GetScanLine(strip.get(), 0);
    for (int level = 0; level < 256; ++level)
        for (int c = 0; c < 3; ++c)
            line[level * 3 + c] = static_cast<BYTE>(level);
    FreeImage_AdjustGamma(strip.get(), dGamma);
    FreeImage_AdjustBrightness(strip.get(), dBrightness);
    FreeImage_AdjustContrast(strip.get(), dContrast);
    ToneCurve curve{};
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

} // namespace Ombrelic
