#pragma once

#include <FreeImage.h>

#include "adjust/AdjustSettings.h"
#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// The chain of operations behind every altered copy and every preview, as plain functions over
// owned bitmaps. The order of a written copy is: copy, flip, rotation, metadata removal, crop,
// gamma, brightness, contrast. A preview is the same without metadata removal and crop. A
// listed picture's bitmap is only read; every step works on copies.

// A copy of the whole bitmap (metadata included), or null for null or when the copy fails.
FreeImageBitmap CopyWholeBitmap(FIBITMAP* bitmap);

// The bitmap rotated by dAngle degrees about its centre (width * 0.5, height * 0.5) with
// FreeImage_RotateEx, without mask: same size, the corners the rotation uncovers are filled by the
// library's mirroring. Null for null and for pixel formats the library cannot rotate (only 8, 24
// and 32 bits per pixel rotate).
FreeImageBitmap RotateAboutCentre(FIBITMAP* bitmap, double dAngle);

// Flips the bitmap in place when bFlip, then, when bRotate, replaces it by its rotation (null
// when the rotation fails). Null stays null.
FreeImageBitmap FlipAndRotate(FreeImageBitmap bitmap, bool bFlip, bool bRotate, double dAngle);

// The working bitmap of a written copy: a copy of a listed picture, without any metadata when its
// record is marked (bMarked: bMetaTag 1; through StripMetadata), flipped and rotated as asked.
// The metadata is taken out before the rotation instead of after it: the rotation carries over
// only the metadata its input has, so the result is the same. Null for null and when a copy or
// the rotation fails.
FreeImageBitmap PrepareWorkingBitmap(FIBITMAP* picture, bool bMarked, bool bFlip, bool bRotate,
                                     double dAngle);

// Crop by nCrop pixels from every edge, scaled back to the bitmap's size with the Catmull-Rom
// filter (FreeImage_RescaleRect); for 0 a plain copy. Null for null, a negative crop, or where
// the crop leaves no rectangle: a side shorter than the crop (the library refuses it) or exactly
// twice it.
FreeImageBitmap CropBitmap(FIBITMAP* bitmap, int nCrop);

// Gamma, then brightness, then contrast, in place; every value is applied, even a neutral one.
// The library refuses formats it cannot adjust, which leaves them unchanged. Nothing for null.
void ToneBitmap(FIBITMAP* bitmap, double dGamma, double dBrightness, double dContrast);

// The whole chain of a written copy from a listed picture: working bitmap, crop, tones.
FreeImageBitmap MakeAdjustedBitmap(FIBITMAP* picture, bool bMarked, const AdjustSettings& settings);

} // namespace Ombrelic
