/*
 * Makes the small copy on which the live preview runs. MakePreviewCopy asks PreviewFitSize for the
 * target size, copies the bitmap whole when there is nothing to reduce, and otherwise averages or
 * samples it depending on its format. Sampling is also the fallback when averaging fails or
 * changes the format. The source bitmap is only read, and the caller owns the result.
 */
#include "PreviewCopy.h"

#include <algorithm>
#include <cstring>

#include "adjust/AdjustChain.h"

namespace Ombrelic
{

PreviewSize PreviewFitSize(int nBoxWidth, int nBoxHeight, int nImageWidth, int nImageHeight)
{
    if (nBoxWidth <= 0 || nBoxHeight <= 0 || nImageWidth <= 0 || nImageHeight <= 0)
        return {};
    const float ratio = static_cast<float>(nImageHeight) / static_cast<float>(nImageWidth);
    const float boxRatio = static_cast<float>(nBoxHeight) / static_cast<float>(nBoxWidth);
    PreviewSize size;
    // A 4000 x 3000 image in a 276 x 198 box has ratio 0.75 against about 0.717, so the height
    // fills the box and the width becomes 198 / 0.75 = 264.
    if (ratio > boxRatio) {
        size.nHeight = nBoxHeight;
        size.nWidth = static_cast<int>(static_cast<float>(nBoxHeight) / ratio);
    } else {
        size.nWidth = nBoxWidth;
        size.nHeight = static_cast<int>(static_cast<float>(nBoxWidth) * ratio);
    }
    // In that box a 10000 x 10 image would get height 0 from the truncation.
    size.nWidth = std::max(size.nWidth, 1);
    size.nHeight = std::max(size.nHeight, 1);
    return size;
}

namespace
{

// Averaging needs samples that stand for brightness. Palette indices do not, so 8 bits qualify
// only as a grey scale rising from black.
bool AveragesInItsFormat(FIBITMAP* bitmap)
{
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP)
        return false;
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    return bpp == 24 || bpp == 32 || (bpp == 8 && FreeImage_GetColorType(bitmap) == FIC_MINISBLACK);
}

// The source index of target index i when n source pixels are sampled at m places: the pixel
// under the centre of target pixel i.
unsigned SampleIndex(unsigned i, unsigned m, unsigned n)
{
    // Reducing 10 pixels to 4 picks 1, 3, 6 and 8. As i is below m, the result stays below n, and
    // the 64-bit product leaves room for large images.
    return static_cast<unsigned>((2ull * i + 1) * n / (2ull * m));
}

// Nearest-pixel reduction in the bitmap's own format. The target comes from FreeImage_Copy of a
// corner, so it has the source's type, depth, masks, palette and transparency.
FreeImageBitmap SampleNearest(FIBITMAP* bitmap, int nWidth, int nHeight)
{
    // The corner lies inside the source because the caller has checked that both sides shrink; its
    // pixels are overwritten below.
    FreeImageBitmap target(FreeImage_Copy(bitmap, 0, 0, nWidth, nHeight));
    if (!target)
        return nullptr;
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    const auto targetWidth = static_cast<unsigned>(nWidth);
    const auto targetHeight = static_cast<unsigned>(nHeight);
    for (unsigned y = 0; y < targetHeight; ++y) {
        const unsigned sourceY = SampleIndex(y, targetHeight, height);
        // Pixels of fewer than 8 bits share bytes, so they go one by one through the index
        // functions instead of memcpy.
        if (bpp < 8) {
            for (unsigned x = 0; x < targetWidth; ++x) {
                BYTE index = 0;
                FreeImage_GetPixelIndex(bitmap, SampleIndex(x, targetWidth, width), sourceY,
                                        &index);
                FreeImage_SetPixelIndex(target.get(), x, y, &index);
            }
            continue;
        }
        const unsigned pixelBytes = bpp / 8;
        const BYTE* sourceLine = FreeImage_GetScanLine(bitmap, static_cast<int>(sourceY));
        BYTE* targetLine = FreeImage_GetScanLine(target.get(), static_cast<int>(y));
        for (unsigned x = 0; x < targetWidth; ++x)
            std::memcpy(targetLine + x * pixelBytes,
                        sourceLine + SampleIndex(x, targetWidth, width) * pixelBytes, pixelBytes);
    }
    return target;
}

} // namespace

FreeImageBitmap MakePreviewCopy(FIBITMAP* bitmap, int nBoxWidth, int nBoxHeight)
{
    if (bitmap == nullptr || !FreeImage_HasPixels(bitmap))
        return nullptr;
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const PreviewSize size = PreviewFitSize(nBoxWidth, nBoxHeight, width, height);
    if (size.nWidth == 0 || size.nWidth >= width || size.nHeight >= height)
        return CopyWholeBitmap(bitmap);
    if (AveragesInItsFormat(bitmap)) {
        FreeImageBitmap reduced(FreeImage_Rescale(bitmap, size.nWidth, size.nHeight, FILTER_BOX));
        // A result with another depth or type is dropped and the source sampled instead, since the
        // chain must meet the same format on the copy as on the full image.
        if (reduced && FreeImage_GetBPP(reduced.get()) == FreeImage_GetBPP(bitmap) &&
            FreeImage_GetImageType(reduced.get()) == FIT_BITMAP)
            return reduced;
    }
    return SampleNearest(bitmap, size.nWidth, size.nHeight);
}

} // namespace Ombrelic
