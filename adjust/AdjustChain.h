#pragma once

#include <cstdint>

#include <FreeImage.h>

#include "adjust/AdjustSettings.h"
#include "adjust/SplineRotation.h"
#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// The chain of operations behind every altered copy and every preview, as plain functions over
// owned bitmaps. The order of a written copy is: copy, flip, rotation, metadata removal, crop,
// gamma, brightness, contrast. A preview is the same without metadata removal and crop. A
// listed picture's bitmap is only read; every step works on copies.
//
// The rotation is our own (SplineRotateAboutCentre), which gives the bytes FreeImage_RotateEx
// gives; the formats it does not take go to the library's call. A rotation reads its source
// directly, flipped where a flip comes first, so no copy is made before it.

// What a caller making many copies keeps between them: the rotation's memory and a bitmap it may
// write into again, and the threads a rotation may use (0: all cores; one per copy where the
// copies themselves run side by side).
struct ChainWorkspace {
    RotationScratch scratch;
    unsigned nThreads = 0;
};

// About the most memory one copy's chain takes from a picture besides the picture itself: its
// bitmaps (flipped or rotated, cropped, the fill crop's) and the encoded copy, and with a rotation
// the rotation's plane of coefficients, a double a sample. 0 for null.
std::uint64_t ChainMemory(FIBITMAP* picture, bool bRotate);

// A copy of the whole bitmap (metadata included), or null for null or when the copy fails.
FreeImageBitmap CopyWholeBitmap(FIBITMAP* bitmap);

// The bitmap rotated by dAngle degrees about its centre (width * 0.5, height * 0.5), as
// FreeImage_RotateEx without mask rotates it: same size, the corners the rotation uncovers are
// filled by mirroring, the metadata carried over. Null for null and for pixel formats the library
// cannot rotate (only 8, 24 and 32 bits per pixel rotate).
FreeImageBitmap RotateAboutCentre(FIBITMAP* bitmap, double dAngle);

// Flips the bitmap when bFlip, then, when bRotate, replaces it by its rotation (null when the
// rotation fails). Null stays null.
FreeImageBitmap FlipAndRotate(FreeImageBitmap bitmap, bool bFlip, bool bRotate, double dAngle);

// The working bitmap of a written copy: a copy of a listed picture, without any metadata when its
// record is marked (bMarked: bMetaTag 1, every model emptied as StripMetadata does), flipped and
// rotated as asked. With a rotation the picture is rotated directly (read flipped for a flip), so
// the rotation is the only new bitmap. Null for null and when a copy or the rotation fails. The
// workspace, when given, lends the rotation its memory and sets its threads.
FreeImageBitmap PrepareWorkingBitmap(FIBITMAP* picture, bool bMarked, bool bFlip, bool bRotate,
                                     double dAngle);
FreeImageBitmap PrepareWorkingBitmap(FIBITMAP* picture, bool bMarked, bool bFlip, bool bRotate,
                                     double dAngle, ChainWorkspace& workspace);

// Crop by nCrop pixels from every edge, scaled back to the bitmap's size with the Catmull-Rom
// filter (FreeImage_RescaleRect's bytes); for 0 a plain copy. Null for null, a negative crop, or
// where the crop leaves no rectangle: a side shorter than the crop (the library refuses it) or
// exactly twice it. The crop is our own (EdgeCrop) for the formats it takes, on nThreads threads
// (0: all cores); the others, and the middle strips of very small bitmaps, go to the library.
FreeImageBitmap CropBitmap(FIBITMAP* bitmap, int nCrop);
FreeImageBitmap CropBitmap(FIBITMAP* bitmap, int nCrop, unsigned nThreads);

// The same crop of a working bitmap the caller owns and is done with: for 0 the bitmap itself
// (moved, not copied); otherwise the crop (on the workspace's threads), and the working bitmap goes
// back to the workspace (when given) for the next rotation to write into.
FreeImageBitmap CropWorkingBitmap(FreeImageBitmap working, int nCrop,
                                  ChainWorkspace* workspace = nullptr);

// Gamma, then brightness, then contrast, in place; every value is applied, even a neutral one.
// The library refuses formats it cannot adjust, which leaves them unchanged. Nothing for null.
// For 8-, 24- and 32-bit bitmaps the three curves go over the pixels once, as one table
// (MakeToneCurve), rows split across all cores; the bytes are the three calls' bytes.
void ToneBitmap(FIBITMAP* bitmap, double dGamma, double dBrightness, double dContrast);
// The same on up to nThreads threads (0: all cores).
void ToneBitmap(FIBITMAP* bitmap, double dGamma, double dBrightness, double dContrast,
                unsigned nThreads);

// The whole chain of a written copy from a listed picture: working bitmap, crop, tones.
FreeImageBitmap MakeAdjustedBitmap(FIBITMAP* picture, bool bMarked, const AdjustSettings& settings);
FreeImageBitmap MakeAdjustedBitmap(FIBITMAP* picture, bool bMarked, const AdjustSettings& settings,
                                   ChainWorkspace& workspace);

} // namespace Ombrelic
