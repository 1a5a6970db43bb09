#pragma once

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// The edge crop scaled back to full size, computed the way
// FreeImage_RescaleRect(bitmap, w, h, c, c, w - c, h - c, FILTER_CATMULLROM, 0) computes it, byte
// for byte: the rectangle is stretched first down the columns, then along the rows, each pass a
// Catmull-Rom filter whose taps are normalised to sum to one and clipped to the rectangle; the
// first pass is rounded to bytes (half up, clamped) before the second, and the columns are
// filtered counting the rows from the bottom of the bitmap, as the library stores them. The
// output rows are split across threads; each thread runs both passes over its rows, so no
// intermediate bitmap is made.

// True for the bitmaps and crops this crop takes: standard bitmaps of 8 bits with a grey palette
// and no transparency, of 24 and of 32 bits, where the crop leaves a rectangle (both sides longer
// than twice the crop, the crop at least 1). The other formats (and the reversed rectangles of
// very small bitmaps) stay with the library. An 8-bit colour palette among them: the library
// stretches it as 24-bit colours, but rounds a few exact halves of small bitmaps otherwise.
bool CanEdgeCrop(FIBITMAP* bitmap, int nCrop);

// The bitmap without nCrop pixels at each edge, scaled back to its size; the source is only read.
// Like the library, the result has the source's depth (a grey palette for 8 bits), its
// resolution and its metadata, and no ICC profile or background colour.
// Null where CanEdgeCrop refuses, or when memory runs out. nThreads 0: all cores.
FreeImageBitmap EdgeCrop(FIBITMAP* bitmap, int nCrop, unsigned nThreads = 0);

} // namespace Ombrelic
