#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/FreeImageBitmap.h"
#include "model/MetaTagRow.h"

namespace Ombrelic
{

// A picture decoded from outside bytes, with what the pages show of its metadata. The bitmap
// carries pixels and the properties a writer needs (palette, transparency, background colour,
// resolution, ICC profile), but no metadata: the mark and the rows were taken where the bytes
// were decoded.
struct DecodedImage {
    FreeImageBitmap bitmap;
    std::int32_t bMetaTag = 0;        // 1 when any of the twelve metadata models held a tag
    std::vector<MetaTagRow> exifRows; // the tag list's rows: main EXIF tags, then EXIF tags
};

// What a page's list shows of a picture, without its pixels.
struct PictureFacts {
    std::int32_t bMetaTag = 0;        // 1 when any of the twelve metadata models held a tag
    std::vector<MetaTagRow> exifRows; // the tag list's rows: main EXIF tags, then EXIF tags
};

// A copy of a picture file without its metadata, made where the file's bytes are read: the
// source's compressed data with every metadata segment or chunk left out (JPEG: EXIF, XMP, IPTC
// and Photoshop resources, maker and vendor segments, MPF, FlashPix, comments; PNG: text, EXIF
// and time chunks), turned upright by a lossless transform where it can be, else re-encoded.
// A decoded copy (ImageDecoder::ReencodeWithoutMetadata) is the picture encoded again instead.
struct FileCopy {
    // The source's presence mark; 0: no copy was made. A decoded copy of a marked picture may
    // still have no bytes: its format cannot take the picture.
    std::int32_t bMetaTag = 0;
    std::vector<MetaTagRow> exifRows; // the source's tag list rows
    std::string bytes;                // the copy
    bool bLossless = true;            // false: turned and encoded again
    bool bTurned = false;             // the copy was turned upright
    unsigned nDropped = 0;            // metadata segments or chunks left out
    std::uint32_t droppedKinds = 0;   // what they were (MetadataKind bits, imageio)
    unsigned width = 0;               // the picture's size, upright
    unsigned height = 0;
};

// Turns the bytes of a picked file or a downloaded preview into a picture. Only JPEG and PNG
// are taken, by their contents; anything else, and anything damaged, gives nothing. The
// program's decoder runs in a sandboxed helper process, so a hostile file costs at most a
// refusal. Safe to call from several threads.
class ImageDecoder
{
  public:
    virtual ~ImageDecoder() = default;

    // The file is opened here for reading only; what is not a regular file is refused.
    virtual std::optional<DecodedImage> DecodeFile(const std::string& path) = 0;
    virtual std::optional<DecodedImage> DecodeBytes(std::string_view bytes) = 0;
    // The bytes of a search preview shown `side` pixels across: decoded within a bound fit for
    // previews, a JPEG read at a reduced scale (DecodePreviewBytes), so that a small file
    // claiming a huge picture costs no more than a preview. Only the bitmap counts: the mark and
    // the rows may be left empty. This default, for decoders that cannot reduce, decodes the
    // whole picture.
    virtual std::optional<DecodedImage> DecodePreview(std::string_view bytes, unsigned /*side*/)
    {
        return DecodeBytes(bytes);
    }

    // A picked file decoded for a preview box whose longer side is `side` pixels: a JPEG read at
    // the smallest of an eighth, a quarter, a half or full scale whose longer side still reaches
    // `side`, so that it is only ever scaled down to fit the box. Only the bitmap counts. A file
    // too large for a preview's bound, and this default, give the whole picture.
    virtual std::optional<DecodedImage> DecodeFilePreview(const std::string& path,
                                                          unsigned /*side*/)
    {
        return DecodeFile(path);
    }

    // The mark and the rows of a picked file, with the same checks as DecodeFile on what can be
    // seen without the pixels (the format, the header, a JPEG cut short); pixels that turn out
    // broken are found when the file is decoded. This default decodes the whole picture.
    virtual std::optional<PictureFacts> DescribeFile(const std::string& path)
    {
        std::optional<DecodedImage> image = DecodeFile(path);
        if (!image)
            return std::nullopt;
        return PictureFacts{image->bMetaTag, std::move(image->exifRows)};
    }

    // A copy of the JPEG or PNG file without its metadata (FileCopy); nothing when the file is
    // refused as DecodeFile refuses it, or the decoder makes no such copies (this default).
    virtual std::optional<FileCopy> CopyWithoutMetadata(const std::string& /*path*/)
    {
        return std::nullopt;
    }

    // The picture file decoded as DecodeFile decodes it (upright) and encoded again without its
    // metadata, in `format` at that format's default flags (SaveCleanImage's copy), where the
    // file is decoded, so that only the copy's bytes come back, not the pixels (a decoder may
    // still encode a very large picture on the caller's side). The FileCopy has the
    // picture's mark and rows, bLossless false and the upright size; no bytes when the picture
    // carries no metadata, or when `format` cannot take it (a depth it does not write, or a
    // format that cannot be written). Nothing when the file is refused as DecodeFile refuses it.
    virtual std::optional<FileCopy> ReencodeWithoutMetadata(const std::string& path,
                                                            FREE_IMAGE_FORMAT format) = 0;

    // Why the last request made on this thread gave nothing, when the decoder knows more than that
    // it does not take the file (its helper ended on it, it took too long); empty otherwise, and
    // in this default.
    virtual std::string RefusalCause() const { return {}; }

    // Decodes several files, giving `each` every result in the files' order. A decoder may work
    // on the next file while `each` runs; this one takes them one after another.
    using EachDecoded = std::function<void(std::size_t index, std::optional<DecodedImage> image)>;
    virtual void DecodeFiles(const std::vector<std::string>& paths, const EachDecoded& each)
    {
        for (std::size_t i = 0; i < paths.size(); ++i)
            each(i, DecodeFile(paths[i]));
    }
};

} // namespace Ombrelic
