#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// Rotation of a bitmap about its centre by cubic B-spline interpolation, computed the way
// FreeImage_RotateEx(bitmap, angle, 0, 0, width * 0.5, height * 0.5, FALSE) computes it: the
// samples are turned into cubic B-spline coefficients by the recursive filter of Unser, Aldroubi
// and Eden (pole sqrt(3) - 2, mirrored ends, the causal start summed over as many terms as double
// precision needs), first along the rows and then down the columns; every output pixel is the
// spline's value at the rotated position, reading the coefficients mirrored at the edges, rounded
// half up and clamped to a byte. Everything is in double precision in the order of the published
// algorithm, so the bytes come out as the library's.
//
// Differences from the library are in the work only: the channels of a pixel are filtered and
// interpolated together, rows and columns are split across threads, and the source may be read
// mirrored left to right (the flip that comes before a rotation, without a flipped copy).

// Memory that rotations may keep between calls: the coefficient plane (up to 32 bytes a pixel)
// and one finished bitmap handed back by the caller, which a later rotation of the same size and
// depth writes into instead of allocating a new one. One thread at a time.
class RotationScratch
{
  public:
    RotationScratch();
    ~RotationScratch();
    RotationScratch(const RotationScratch&) = delete;
    RotationScratch& operator=(const RotationScratch&) = delete;

    // Keeps a bitmap the caller is done with for the next rotation (replacing one kept before).
    // Only 8-, 24- and 32-bit standard bitmaps are kept; others are unloaded.
    void Recycle(FreeImageBitmap bitmap);

    // Room for at least nCount doubles, kept for later calls; its contents are undefined.
    double* Coefficients(std::size_t nCount);

    // The kept bitmap when it has this size, depth and the standard colour masks, emptied of
    // everything a fresh bitmap would not have (metadata, ICC profile, background colour,
    // transparency, thumbnail); otherwise null, and the kept one stays kept.
    FreeImageBitmap TakeBitmap(unsigned nWidth, unsigned nHeight, unsigned nBpp);

    // The memory kept for later calls (coefficients and the kept bitmap's pixels), and letting
    // all of it go.
    std::uint64_t KeptBytes() const;
    void Release();

  private:
    std::unique_ptr<double[]> m_coefficients;
    std::size_t m_nCoefficients = 0;
    FreeImageBitmap m_spare;
};

struct RotationRequest {
    // Degrees, turning the way the library's positive angles turn.
    double dAngle = 0.0;
    // Read the source flipped left to right.
    bool bMirrored = false;
    // Copy the source's metadata (every model) to the result, as the library does.
    bool bMetadata = true;
    // 0: all cores.
    unsigned nThreads = 0;
};

// True for the bitmaps this rotation takes: standard bitmaps of 8 (grey or palette), 24 and 32
// bits per pixel. The library also rotates single-precision grey (FIT_FLOAT); that is left to it,
// and so is an angle that is not a finite number.
bool CanSplineRotate(FIBITMAP* bitmap);

// The source rotated as asked, the same size; the source is only read. Like the library, an 8-bit
// palette is rotated as its index values and the result has a grey palette and no transparency;
// the resolution is kept and the metadata copied when asked; no ICC profile or background colour
// is carried over. Null for null, a bitmap CanSplineRotate does not take, an angle that is not
// finite, or a failed allocation. With a scratch the coefficient plane and a recycled bitmap are
// reused.
FreeImageBitmap SplineRotateAboutCentre(FIBITMAP* source, const RotationRequest& request,
                                        RotationScratch* scratch = nullptr);

} // namespace Ombrelic
