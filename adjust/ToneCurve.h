#pragma once

#include <array>
#include <optional>

#include <FreeImage.h>

namespace Ombrelic
{

using ToneCurve = std::array<BYTE, 256>;

// What FreeImage_AdjustGamma, then FreeImage_AdjustBrightness, then FreeImage_AdjustContrast
// with these values do to each byte of a colour channel, as one table. Each of the three maps a
// byte through a table of its own, so their succession is one table too; it is read off the
// library's own three calls on a strip of all 256 levels, so it is theirs exactly, neutral values
// and refused ones (a gamma the library does not take leaves the levels alone) included. None
// when the strip cannot be allocated.
std::optional<ToneCurve> MakeToneCurve(double dGamma, double dBrightness, double dContrast);

// True for the bitmaps on which the curve in one pass is the three calls: standard bitmaps of 8,
// 24 and 32 bits, whose pixels (or palette) the library maps byte by byte.
bool CanApplyToneCurve(FIBITMAP* bitmap);

// Maps the bitmap's colour bytes through the curve in place, as FreeImage_AdjustCurve(bitmap,
// curve, FICC_RGB) does: for 24 and 32 bits every colour byte (alpha left alone), rows split
// across nThreads threads (0: all cores); for 8 bits through the library's call. Only for
// bitmaps CanApplyToneCurve takes.
void ApplyToneCurve(FIBITMAP* bitmap, const ToneCurve& curve, unsigned nThreads = 0);

} // namespace Ombrelic
