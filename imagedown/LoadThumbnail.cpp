/*
 * Makes the tile of a hit from its preview: missing bytes, no decoder, a null result and a
 * std::exception all end in a null bitmap passed to MakeThumbnailTile. LoadThumbnail only puts a
 * fetch before MakeTileFromPreview.
 */
#include "imagedown/LoadThumbnail.h"

#include <exception>

#include "imagedown/FetchPreview.h"
#include "imagedown/ImageTypeFromUrl.h"
#include "imagedown/ThumbnailTile.h"

namespace Ombrelic
{

FreeImageBitmap MakeTileFromPreview(const std::optional<std::string>& bytes,
                                    const std::string& previewUrl, const PreviewDecoder& decoder)
{
    FreeImageBitmap preview;
    // An empty std::function throws when called, so a missing decoder is ruled out first.
    if (bytes && decoder) {
        try {
            preview = decoder(*bytes, FreeImageFormatOfImageType(ImageTypeFromUrl(previewUrl)));
        } catch (const std::exception&) {
            // One preview the decoder could not handle costs only its picture.
            preview.reset();
        }
    }
    return MakeThumbnailTile(preview.get());
}

FreeImageBitmap LoadThumbnail(HttpSession& session, const std::string& previewUrl,
                              const PreviewDecoder& decoder, std::stop_token stop)
{
    return MakeTileFromPreview(FetchPreview(session, previewUrl, std::move(stop)), previewUrl,
                               decoder);
}

} // namespace Ombrelic
