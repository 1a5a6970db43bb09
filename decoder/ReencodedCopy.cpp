#include "decoder/ReencodedCopy.h"

#include "decoder/InProcessDecoder.h"
#include "decoder/UprightBitmap.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace Ombrelic
{

std::optional<FileCopy> ReencodeBytesWithoutMetadata(std::string& bytes, FREE_IMAGE_FORMAT format)
{
    FreeImageBitmap decoded = DecodeImageBytes(bytes);
    std::string().swap(bytes);
    if (!decoded)
        return std::nullopt;
    const bool bTurned = ExifOrientation(decoded.get()) != 1;
    FreeImageBitmap bitmap = UprightBitmap(std::move(decoded));
    if (!bitmap)
        return std::nullopt;
    FileCopy copy;
    copy.bMetaTag = HasMetaTag(bitmap.get());
    copy.exifRows = ExifTagRows(bitmap.get());
    copy.bLossless = false;
    copy.bTurned = bTurned;
    copy.width = FreeImage_GetWidth(bitmap.get());
    copy.height = FreeImage_GetHeight(bitmap.get());
    if (copy.bMetaTag == 0)
        return copy;
    // The picture is this copy's alone: its metadata is emptied where it is.
    const FreeImageBitmap stripped = StripMetadataInPlace(std::move(bitmap));
    if (!stripped)
        return std::nullopt;
    if (std::optional<std::string> encoded = EncodeCleanImageBytes(stripped.get(), format))
        copy.bytes = std::move(*encoded);
    return copy;
}

} // namespace Ombrelic
