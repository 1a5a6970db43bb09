/*
 * Loads a picture from a path or from bytes and returns it with its presence mark and EXIF rows.
 * The decoding methods all end in Describe, which makes the bitmap upright, reads its metadata and
 * hands it over to the result. Facts and re-encoded copies start from the file's bytes and do
 * without that step. A failed read ends in an empty optional, and no state is kept between calls.
 */
#include "decoder/InProcessDecoder.h"

#include "decoder/ReencodedCopy.h"
#include "decoder/UprightBitmap.h"
#include "imageio/MetaTagList.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"
#include "platform/UniqueFd.h"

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
    // Mark and rows must be read before the move below, which leaves `bitmap` null.
    image.bMetaTag = HasMetaTag(bitmap.get());
    image.exifRows = ExifTagRows(bitmap.get());
    image.bitmap = std::move(bitmap);
    return image;
}

} // namespace

std::optional<PictureFacts> FactsOf(FIBITMAP* bitmap)
{
    if (bitmap == nullptr)
        return std::nullopt;
    return PictureFacts{HasMetaTag(bitmap), ExifTagRows(bitmap)};
}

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
    // This string stays alive until Describe has returned, so the input is held twice meanwhile.
    std::string copy(bytes);
    return Describe(DecodeImageBytes(copy));
}

namespace
{

std::optional<std::string> ReadPicture(const std::string& path)
{
    const UniqueFd file(OpenPictureFile(path));
    if (!file)
        return std::nullopt;
    return ReadWholeFile(file.get());
}

} // namespace

std::optional<PictureFacts> InProcessDecoder::DescribeFile(const std::string& path)
{
    std::optional<std::string> bytes = ReadPicture(path);
    if (!bytes)
        return std::nullopt;
    // The temporary bitmap lives until the end of this statement, long enough for FactsOf to read
    // it.
    return FactsOf(DecodeFactsBytes(*bytes).get());
}

std::optional<FileCopy> InProcessDecoder::ReencodeWithoutMetadata(const std::string& path,
                                                                  FREE_IMAGE_FORMAT format)
{
    std::optional<std::string> bytes = ReadPicture(path);
    if (!bytes)
        return std::nullopt;
    return ReencodeBytesWithoutMetadata(*bytes, format);
}

std::optional<DecodedImage> InProcessDecoder::DecodeFilePreview(const std::string& path,
                                                                unsigned side)
{
    std::optional<std::string> bytes = ReadPicture(path);
    if (!bytes)
        return std::nullopt;
    // A side of 256 tries the reduced picture first; 0 or 40000 goes straight to the whole one. A
    // preview that fails is no failure of the call, as the same bytes are then decoded whole.
    if (side != 0 && side <= 0x7FFF) {
        if (std::optional<DecodedImage> reduced = Describe(DecodePreviewBytes(*bytes, side)))
            return reduced;
    }
    return Describe(DecodeImageBytes(*bytes));
}

// Unlike DecodeFilePreview, this makes no second attempt with the whole picture.
std::optional<DecodedImage> InProcessDecoder::DecodePreview(std::string_view bytes, unsigned side)
{
    std::string copy(bytes);
    return Describe(DecodePreviewBytes(copy, side));
}

} // namespace Ombrelic
