#pragma once

#include <string>
#include <vector>

#include "model/ImageDecoder.h"
#include "model/ImageList.h"
#include "model/KVX_SyncArray.h"
#include "model/PictureCache.h"

namespace Ombrelic
{

// The images a page lists, record i for row i. A record holds what the list shows (path, name,
// presence mark, tag rows), not the pixels: 500 camera photos cost their metadata, not their
// 17 GB of pixels. The pixels are decoded again when a page needs them (Picture), and the last
// few decoded pictures are kept in a cache bounded in bytes. The page keeps its list view in step
// with the store and, while a worker reads Records(), must not add or remove anything.
class ImageListStore
{
  public:
    // Files are decoded by `decoder`, which must outlive the store.
    explicit ImageListStore(ImageDecoder& decoder,
                            std::uint64_t cacheBytes = PictureCache::kDefaultBytes)
        : m_decoder(decoder), m_pictures(cacheBytes)
    {
    }
    ImageListStore(const ImageListStore&) = delete;
    ImageListStore& operator=(const ImageListStore&) = delete;

    // Reads the file's mark and tag rows (the decoder's DescribeFile: no pixels where the format
    // allows) and appends its record. False, with nothing added, when the file is refused (the
    // page then shows "파일오픈 실패!") or the array cannot grow.
    bool AddImageFile(const std::string& strFileName, const std::string& strFilePath);
    // The same for several files, appended in their order; the file name
    // of a record is the path's text after its last '/'. Tells for each file whether it was
    // added.
    std::vector<bool> AddImageFiles(const std::vector<std::string>& paths);

    std::int32_t GetCount() const { return m_records.GetCount(); }
    bool IsEmpty() const { return m_records.IsEmpty(); }

    // GetAt of the array: an index out of range gives the first record. Not for an empty store.
    const _IMAGELIST& GetAt(std::int32_t index) const { return m_records.GetAt(index); }

    // The decoded pixels of a record's file: from the cache, else decoded now and kept. Null when
    // the file can no longer be decoded (it went away, or its pixels are broken). Safe to call
    // from a worker while the page only reads.
    SharedPicture Picture(const _IMAGELIST& record) const;

    // The picture of a record for a preview box whose longer side is `side` pixels: the whole
    // picture when the cache holds it, else one decoded at a reduced scale that still fills the
    // box (ImageDecoder::DecodeFilePreview), kept in the cache as well. Null when the file can no
    // longer be decoded.
    SharedPicture PreviewPicture(const _IMAGELIST& record, unsigned side) const;

    // Removes record `index`, order kept. False, with nothing changed, when the index names no
    // record (an empty store included).
    bool RemoveAt(std::int32_t index);

    // Removes every record and lets go of every decoded picture.
    void RemoveAll();

    // The records, for a worker that reads the whole list.
    const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& Records() const { return m_records; }

    // The decoder the store reads its files with (the pages' clean copies are made by it too).
    ImageDecoder& Decoder() const { return m_decoder; }

    // The cache of decoded pictures (tests, benchmarks).
    const PictureCache& Pictures() const { return m_pictures; }

  private:
    bool Append(PictureFacts facts, const std::string& strFileName, const std::string& strFilePath);

    ImageDecoder& m_decoder;
    KVX::KVX_Util::KVX_SyncArray<_IMAGELIST> m_records;
    mutable PictureCache m_pictures;
};

} // namespace Ombrelic
