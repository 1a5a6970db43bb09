/*
 * Trades the empty corners of a turned picture for a slight zoom: FillCropRect picks the part to
 * keep, and one library call cuts it out and scales it back to full size.
 */
#include "AdjustFillCrop.h"

#include "adjust/AdjustChain.h"

namespace Ombrelic
{

FreeImageBitmap FillCropBitmap(FIBITMAP* rotated, double dAngle)
{
    if (rotated == nullptr)
        return nullptr;
    const int width = static_cast<int>(FreeImage_GetWidth(rotated));
    const int height = static_cast<int>(FreeImage_GetHeight(rotated));
    const UprightRect rect = FillCropRect(width, height, dAngle);
    // Nothing to cut, so the pixels are copied without being resampled.
    if (rect == UprightRect{0, 0, width, height})
        return CopyWholeBitmap(rotated);
    return FreeImageBitmap(FreeImage_RescaleRect(rotated, width, height, rect.left, rect.top,
                                                 rect.right, rect.bottom, FILTER_CATMULLROM, 0));
}

} // namespace Ombrelic
