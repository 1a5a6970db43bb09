#pragma once

#include "model/ImageDecoder.h"

namespace Ombrelic
{

// Decodes in the calling process with the loader's checks, and takes the presence mark and the
// EXIF tag rows there. This is what the sandboxed helper runs; the program itself never decodes
// outside bytes this way. Tests and benchmarks use it as the reference the helper's pictures
// are compared with. The bitmap keeps its metadata.
class InProcessDecoder : public ImageDecoder
{
  public:
    std::optional<DecodedImage> DecodeFile(const std::string& path) override;
    std::optional<DecodedImage> DecodeBytes(std::string_view bytes) override;
    std::optional<DecodedImage> DecodePreview(std::string_view bytes, unsigned side) override;
    std::optional<DecodedImage> DecodeFilePreview(const std::string& path, unsigned side) override;
    std::optional<PictureFacts> DescribeFile(const std::string& path) override;
    std::optional<FileCopy> ReencodeWithoutMetadata(const std::string& path,
                                                    FREE_IMAGE_FORMAT format) override;
};

// The mark and the rows of a bitmap's metadata (pixels or not); nothing for null.
std::optional<PictureFacts> FactsOf(FIBITMAP* bitmap);
// The rows of the tag list for a bitmap: the main EXIF tags, then the EXIF tags.
std::vector<MetaTagRow> ExifTagRows(FIBITMAP* bitmap);

} // namespace Ombrelic
