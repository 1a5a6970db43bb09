/*
 * Makes a metadata-free copy in two steps: decoding reads the mark and tag rows while the metadata
 * is still there, then encoding strips and uses up the picture. A caller holding a decoded picture
 * can run the second step alone.
 */
#include "decoder/ReencodedCopy.h"

#include "decoder/InProcessDecoder.h"
#include "decoder/UprightBitmap.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace Ombrelic
{

std::optional<PictureToReencode> DecodeToReencode(std::string& bytes)
{
    FreeImageBitmap decoded = DecodeImageBytes(bytes);
    // Swapping frees the buffer, where clear() could keep its capacity; the caller's string ends
    // up empty even if decoding failed.
    std::string().swap(bytes);
    if (!decoded)
        return std::nullopt;
    FreeImageBitmap bitmap = UprightBitmap(std::move(decoded));
    if (!bitmap)
        return std::nullopt;
    PictureToReencode made;
    FileCopy& copy = made.copy;
    copy.bMetaTag = HasMetaTag(bitmap.get());
    copy.exifRows = ExifTagRows(bitmap.get());
    copy.bLossless = false;
    copy.width = FreeImage_GetWidth(bitmap.get());
    copy.height = FreeImage_GetHeight(bitmap.get());
    // An unmarked picture is freed on return, leaving only its facts.
    if (copy.bMetaTag != 0)
        made.picture = std::move(bitmap);
    return made;
}

std::optional<std::string> ReencodedBytes(FreeImageBitmap picture, FREE_IMAGE_FORMAT format)
{
    // The picture is this copy's alone: its metadata is emptied where it is.
    return EncodeCleanImageBytes(StripMetadataInPlace(std::move(picture)), format);
}

std::optional<FileCopy> ReencodeBytesWithoutMetadata(std::string& bytes, FREE_IMAGE_FORMAT format)
{
    std::optional<PictureToReencode> decoded = DecodeToReencode(bytes);
    if (!decoded)
        return std::nullopt;
    if (decoded->picture) {
        // If encoding fails, the copy is still returned with empty bytes; nullopt means decoding
        // failed.
        if (std::optional<std::string> encoded =
                ReencodedBytes(std::move(decoded->picture), format))
            decoded->copy.bytes = std::move(*encoded);
    }
    return std::move(decoded->copy);
}

} // namespace Ombrelic
