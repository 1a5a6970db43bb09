#include "AdjustChain.h"

#include <algorithm>
#include <cmath>

#include "adjust/EdgeCrop.h"
#include "adjust/ToneCurve.h"
#include "imageio/StripMetadata.h"

namespace Ombrelic
{

namespace
{

FreeImageBitmap LibraryRotation(FIBITMAP* bitmap, double dAngle)
{
    const double xOrigin = static_cast<double>(FreeImage_GetWidth(bitmap)) * 0.5;
    const double yOrigin = static_cast<double>(FreeImage_GetHeight(bitmap)) * 0.5;
    // RotateEx leaves its input alone, so no extra copy of it is needed.
    return FreeImageBitmap(FreeImage_RotateEx(bitmap, dAngle, 0, 0, xOrigin, yOrigin, FALSE));
}

bool OursRotates(FIBITMAP* bitmap, double dAngle)
{
    return CanSplineRotate(bitmap) && std::isfinite(dAngle);
}

// The source flipped and rotated as asked, without metadata unless bMetadata, never changing it.
FreeImageBitmap Transformed(FIBITMAP* source, bool bMetadata, bool bFlip, bool bRotate,
                            double dAngle, ChainWorkspace* workspace)
{
    if (source == nullptr)
        return nullptr;
    if (bRotate && OursRotates(source, dAngle)) {
        RotationRequest request;
        request.dAngle = dAngle;
        request.bMirrored = bFlip;
        request.bMetadata = bMetadata;
        if (workspace != nullptr)
            request.nThreads = workspace->nThreads;
        return SplineRotateAboutCentre(source, request,
                                       workspace != nullptr ? &workspace->scratch : nullptr);
    }
    FreeImageBitmap working = bMetadata ? CopyWholeBitmap(source) : StripMetadata(source);
    return FlipAndRotate(std::move(working), bFlip, bRotate, dAngle);
}

} // namespace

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
    if (OursRotates(bitmap, dAngle)) {
        RotationRequest request;
        request.dAngle = dAngle;
        return SplineRotateAboutCentre(bitmap, request);
    }
    return LibraryRotation(bitmap, dAngle);
}

FreeImageBitmap FlipAndRotate(FreeImageBitmap bitmap, bool bFlip, bool bRotate, double dAngle)
{
    if (!bitmap)
        return nullptr;
    if (bRotate && OursRotates(bitmap.get(), dAngle)) {
        // The rotation reads the bitmap flipped, which spares the flip itself.
        RotationRequest request;
        request.dAngle = dAngle;
        request.bMirrored = bFlip;
        return SplineRotateAboutCentre(bitmap.get(), request);
    }
    if (bFlip)
        FreeImage_FlipHorizontal(bitmap.get());
    if (bRotate)
        bitmap = LibraryRotation(bitmap.get(), dAngle);
    return bitmap;
}

std::uint64_t ChainMemory(FIBITMAP* picture, bool bRotate)
{
    if (picture == nullptr)
        return 0;
    const std::uint64_t pixels =
        std::uint64_t{FreeImage_GetPitch(picture)} * FreeImage_GetHeight(picture);
    const std::uint64_t samples = std::uint64_t{FreeImage_GetWidth(picture)} *
                                  FreeImage_GetHeight(picture) *
                                  std::max(1u, FreeImage_GetBPP(picture) / 8);
    return bRotate ? samples * sizeof(double) + 4 * pixels : 3 * pixels;
}

FreeImageBitmap PrepareWorkingBitmap(FIBITMAP* picture, bool bMarked, bool bFlip, bool bRotate,
                                     double dAngle)
{
    return Transformed(picture, !bMarked, bFlip, bRotate, dAngle, nullptr);
}

FreeImageBitmap PrepareWorkingBitmap(FIBITMAP* picture, bool bMarked, bool bFlip, bool bRotate,
                                     double dAngle, ChainWorkspace& workspace)
{
    return Transformed(picture, !bMarked, bFlip, bRotate, dAngle, &workspace);
}

FreeImageBitmap CropBitmap(FIBITMAP* bitmap, int nCrop)
{
    return CropBitmap(bitmap, nCrop, 0);
}

FreeImageBitmap CropBitmap(FIBITMAP* bitmap, int nCrop, unsigned nThreads)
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
    if (CanEdgeCrop(bitmap, nCrop))
        return EdgeCrop(bitmap, nCrop, nThreads);
    return FreeImageBitmap(FreeImage_RescaleRect(bitmap, width, height, nCrop, nCrop, width - nCrop,
                                                 height - nCrop, FILTER_CATMULLROM, 0));
}

FreeImageBitmap CropWorkingBitmap(FreeImageBitmap working, int nCrop, ChainWorkspace* workspace)
{
    if (!working || nCrop < 0)
        return nullptr;
    if (nCrop == 0)
        return working;
    FreeImageBitmap cropped =
        CropBitmap(working.get(), nCrop, workspace != nullptr ? workspace->nThreads : 0);
    if (workspace != nullptr)
        workspace->scratch.Recycle(std::move(working));
    return cropped;
}

void ToneBitmap(FIBITMAP* bitmap, double dGamma, double dBrightness, double dContrast)
{
    ToneBitmap(bitmap, dGamma, dBrightness, dContrast, 0);
}

void ToneBitmap(FIBITMAP* bitmap, double dGamma, double dBrightness, double dContrast,
                unsigned nThreads)
{
    if (bitmap == nullptr)
        return;
    if (CanApplyToneCurve(bitmap)) {
        if (const std::optional<ToneCurve> curve = MakeToneCurve(dGamma, dBrightness, dContrast)) {
            ApplyToneCurve(bitmap, *curve, nThreads);
            return;
        }
    }
    FreeImage_AdjustGamma(bitmap, dGamma);
    FreeImage_AdjustBrightness(bitmap, dBrightness);
    FreeImage_AdjustContrast(bitmap, dContrast);
}

FreeImageBitmap MakeAdjustedBitmap(FIBITMAP* picture, bool bMarked, const AdjustSettings& settings)
{
    FreeImageBitmap working =
        PrepareWorkingBitmap(picture, bMarked, settings.bFlip, settings.bRotate, settings.dAngle);
    FreeImageBitmap cropped = CropWorkingBitmap(std::move(working), settings.nCrop);
    ToneBitmap(cropped.get(), settings.dGamma, settings.dBrightness, settings.dContrast);
    return cropped;
}

FreeImageBitmap MakeAdjustedBitmap(FIBITMAP* picture, bool bMarked, const AdjustSettings& settings,
                                   ChainWorkspace& workspace)
{
    FreeImageBitmap working = PrepareWorkingBitmap(picture, bMarked, settings.bFlip,
                                                   settings.bRotate, settings.dAngle, workspace);
    FreeImageBitmap cropped = CropWorkingBitmap(std::move(working), settings.nCrop, &workspace);
    ToneBitmap(cropped.get(), settings.dGamma, settings.dBrightness, settings.dContrast,
               workspace.nThreads);
    return cropped;
}

} // namespace Ombrelic
