#include "decoder/InProcessDecoder.h"

#include "decoder/UprightBitmap.h"
#include "imageio/MetaTagList.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace Ombrelic
{

namespace
{

std::optional<DecodedImage> Describe(FreeImageBitmap decoded)
{
    FreeImageBitmap bitmap = UprightBitmap(std::move(decoded));
    if (!bitmap)
        return std::nullopt;
    DecodedImage image;
    image.bMetaTag = HasMetaTag(bitmap.get());
    image.exifRows = ExifTagRows(bitmap.get());
    image.bitmap = std::move(bitmap);
    return image;
}

} // namespace

std::vector<MetaTagRow> ExifTagRows(FIBITMAP* bitmap)
{
    std::vector<MetaTagRow> rows = ListMetaTags(bitmap, FIMD_EXIF_MAIN);
    for (MetaTagRow& row : ListMetaTags(bitmap, FIMD_EXIF_EXIF))
        rows.push_back(std::move(row));
    return rows;
}

std::optional<DecodedImage> InProcessDecoder::DecodeFile(const std::string& path)
{
    return Describe(LoadImageFile(path));
}

std::optional<DecodedImage> InProcessDecoder::DecodeBytes(std::string_view bytes)
{
    std::string copy(bytes);
    return Describe(DecodeImageBytes(copy));
}

std::optional<DecodedImage> InProcessDecoder::DecodePreview(std::string_view bytes, unsigned side)
{
    std::string copy(bytes);
    return Describe(DecodePreviewBytes(copy, side));
}

} // namespace Ombrelic
