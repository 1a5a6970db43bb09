/*
 * Checks a written copy by sending it back through the decoder, first for leftover metadata, then
 * for size and, when it was made losslessly, for pixels against the source.
 */
#include "cli/CopyCheck.h"

#include <algorithm>
#include <cstdlib>

namespace Ombrelic::Cli
{

std::optional<int> LargestSampleDifference(FIBITMAP* a, FIBITMAP* b)
{
    if (a == nullptr || b == nullptr || FreeImage_GetImageType(a) != FreeImage_GetImageType(b) ||
        FreeImage_GetBPP(a) != FreeImage_GetBPP(b) ||
        FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
        FreeImage_GetHeight(a) != FreeImage_GetHeight(b))
        return std::nullopt;
    int largest = 0;
    // The bytes of a row that hold pixels, without the padding that aligns rows, whose content
    // means nothing.
    const unsigned line = FreeImage_GetLine(a);
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
        const BYTE* pa = FreeImage_GetScanLine(a, static_cast<int>(y));
        const BYTE* pb = FreeImage_GetScanLine(b, static_cast<int>(y));
        for (unsigned i = 0; i < line; ++i)
            largest = std::max(largest, std::abs(int{pa[i]} - int{pb[i]}));
    }
    return largest;
}

std::optional<std::string> CopyProblem(ImageDecoder& decoder, const std::string& source,
                                       const std::string& copy, const FileCopy& made)
{
    // Stripping the copy a second time shows what the first pass left: a clean copy has nothing
    // more to drop.
    const std::optional<FileCopy> again = decoder.CopyWithoutMetadata(copy);
    if (!again)
        return "verification failed: the copy could not be read back";
    if (again->bMetaTag != 0 || again->nDropped != 0)
        return "verification failed: the copy still carries metadata";
    const std::optional<DecodedImage> copyPixels = decoder.DecodeFile(copy);
    if (!copyPixels)
        return "verification failed: the copy could not be decoded";
    if (copyPixels->bMetaTag != 0)
        return "verification failed: the copy still carries metadata";
    const unsigned width = FreeImage_GetWidth(copyPixels->bitmap.get());
    const unsigned height = FreeImage_GetHeight(copyPixels->bitmap.get());
    if (width != made.width || height != made.height)
        return "verification failed: the copy is not the source's size upright";
    // Encoding again changes samples, so for such a copy the size is the last thing that can be
    // compared.
    if (!made.bLossless)
        return std::nullopt;
    const std::optional<DecodedImage> sourcePixels = decoder.DecodeFile(source);
    if (!sourcePixels)
        return "verification failed: the source could not be decoded to compare";
    const std::optional<int> difference =
        LargestSampleDifference(sourcePixels->bitmap.get(), copyPixels->bitmap.get());
    // A largest difference of 3 passes for a turned copy and fails for an unturned one. Bitmaps
    // that cannot be compared fail too.
    if (!difference || *difference > (made.bTurned ? kTurnedSampleTolerance : 0))
        return "verification failed: the copy's pixels are not the source's";
    return std::nullopt;
}

} // namespace Ombrelic::Cli
