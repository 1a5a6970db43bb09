#pragma once

#include <FreeImage.h>

#include "adjust/BoxTransform.h"
#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// A copy turned by dAngle degrees without its uncovered corners: the largest upright rectangle
// inside the turned picture (FillCropRect) scaled back to the bitmap's size with the Catmull-Rom
// filter (FreeImage_RescaleRect), as the edge crop scales. A plain copy when the rectangle is the
// whole bitmap (0 degrees); null for null and when the library refuses.
FreeImageBitmap FillCropBitmap(FIBITMAP* rotated, double dAngle);

} // namespace Ombrelic
