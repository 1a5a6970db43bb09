#include "AdjustChain.h"

#include "imageio/StripMetadata.h"

namespace Ombrelic
{

FreeImageBitmap CopyWholeBitmap(FIBITMAP* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    return FreeImageBitmap(FreeImage_Copy(bitmap, 0, 0, width, height));
}

FreeImageBitmap RotateAboutCentre(FIBITMAP* bitmap, double dAngle)
{
    if (bitmap == nullptr)
        return nullptr;
    const double xOrigin = static_cast<double>(FreeImage_GetWidth(bitmap)) * 0.5;
    const double yOrigin = static_cast<double>(FreeImage_GetHeight(bitmap)) * 0.5;
    // RotateEx leaves its input alone, so no extra copy of it is needed.
    return FreeImageBitmap(FreeImage_RotateEx(bitmap, dAngle, 0, 0, xOrigin, yOrigin, FALSE));
}

FreeImageBitmap FlipAndRotate(FreeImageBitmap bitmap, bool bFlip, bool bRotate, double dAngle)
{
    if (!bitmap)
        return nullptr;
    if (bFlip)
        FreeImage_FlipHorizontal(bitmap.get());
    if (bRotate)
        bitmap = RotateAboutCentre(bitmap.get(), dAngle);
    return bitmap;
}

FreeImageBitmap PrepareWorkingBitmap(FIBITMAP* picture, bool bMarked, bool bFlip, bool bRotate,
                                     double dAngle)
{
    if (picture == nullptr)
        return nullptr;
    FreeImageBitmap working = bMarked ? StripMetadata(picture) : CopyWholeBitmap(picture);
    return FlipAndRotate(std::move(working), bFlip, bRotate, dAngle);
}

FreeImageBitmap CropBitmap(FIBITMAP* bitmap, int nCrop)
{
    if (bitmap == nullptr || nCrop < 0)
        return nullptr;
    if (nCrop == 0)
        return CopyWholeBitmap(bitmap);
    // The library swaps a reversed rectangle, so a crop of more than half a side takes the middle
    // strip it then spans, and refuses one that leaves the bitmap. A rectangle without width or
    // height it takes, but reads outside the bitmap for it: that one is refused here.
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    if (width == 2 * nCrop || height == 2 * nCrop)
        return nullptr;
    return FreeImageBitmap(FreeImage_RescaleRect(bitmap, width, height, nCrop, nCrop, width - nCrop,
                                                 height - nCrop, FILTER_CATMULLROM, 0));
}

void ToneBitmap(FIBITMAP* bitmap, double dGamma, double dBrightness, double dContrast)
{
    if (bitmap == nullptr)
        return;
    FreeImage_AdjustGamma(bitmap, dGamma);
    FreeImage_AdjustBrightness(bitmap, dBrightness);
    FreeImage_AdjustContrast(bitmap, dContrast);
}

FreeImageBitmap MakeAdjustedBitmap(FIBITMAP* picture, bool bMarked, const AdjustSettings& settings)
{
    const FreeImageBitmap working =
        PrepareWorkingBitmap(picture, bMarked, settings.bFlip, settings.bRotate, settings.dAngle);
    FreeImageBitmap cropped = CropBitmap(working.get(), settings.nCrop);
    ToneBitmap(cropped.get(), settings.dGamma, settings.dBrightness, settings.dContrast);
    return cropped;
}

} // namespace Ombrelic
