#include "imagedown/MakePreviewDecoder.h"

#include <optional>
#include <string_view>

#include "imagedown/ThumbnailTile.h"

namespace Ombrelic
{

namespace
{

constexpr std::string_view kJpegSignature("\xFF\xD8\xFF", 3);
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// Whether the bytes may be a picture of the named format, judged by their first bytes only.
bool MayBeOfFormat(std::string_view bytes, FREE_IMAGE_FORMAT format)
{
    switch (format) {
    case FIF_UNKNOWN:
        return true;
    case FIF_JPEG:
        return bytes.starts_with(kJpegSignature);
    case FIF_PNG:
        return bytes.starts_with(kPngSignature);
    default:
        return false; // the decoder takes no other format
    }
}

} // namespace

PreviewDecoder MakePreviewDecoder(ImageDecoder& decoder)
{
    return [&decoder](std::string_view bytes, FREE_IMAGE_FORMAT format) -> FreeImageBitmap {
        if (!MayBeOfFormat(bytes, format))
            return nullptr;
        std::optional<DecodedImage> image = decoder.DecodePreview(bytes, kTileSize);
        if (!image)
            return nullptr;
        return std::move(image->bitmap);
    };
}

} // namespace Ombrelic
