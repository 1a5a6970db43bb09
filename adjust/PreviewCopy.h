#pragma once

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

struct PreviewSize {
    int nWidth = 0;
    int nHeight = 0;
};

// The size at which the preview box draws an image of nImageWidth x nImageHeight: the whole
// image fitted into the box with its proportions kept, compared in single precision with the
// fitted side truncated (the preview box's own rule), and at least one pixel each way.
PreviewSize PreviewFitSize(int nBoxWidth, int nBoxHeight, int nImageWidth, int nImageHeight);

// A copy of the bitmap at the size the preview box draws it, so that the preview can run the
// chain on a few ten thousand pixels instead of millions. An image that the box does not reduce is
// copied whole, pixel for pixel. A larger one is reduced:
//  - 24- and 32-bit colour and 8-bit grey by averaging (FreeImage_Rescale, box filter), which
//    keeps the pixel format;
//  - every other format (palettes, fewer than 8 bits, 16 bits per channel...) by picking the
//    nearest pixel, keeping its format and palette, so that the chain succeeds or fails on the
//    copy exactly as on the full image (the rotation, for one, takes only 8, 24 and 32 bits).
// Null for null or when the library fails.
FreeImageBitmap MakePreviewCopy(FIBITMAP* bitmap, int nBoxWidth, int nBoxHeight);

} // namespace Ombrelic
