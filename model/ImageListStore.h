#pragma once

#include <string>
#include <vector>

#include "model/ImageDecoder.h"
#include "model/ImageList.h"
#include "model/KVX_SyncArray.h"

namespace Ombrelic
{

// The images a page lists, record i for row i. The store owns the bitmaps that its records point
// at: it unloads a record's bitmap when it removes the record, and every bitmap still listed
// when it goes away. The page keeps its list view in step with the store and, while a worker
// reads Records(), must not add or remove anything.
class ImageListStore
{
  public:
    // Files are decoded by `decoder`, which must outlive the store.
    explicit ImageListStore(ImageDecoder& decoder) : m_decoder(decoder) {}
    ~ImageListStore();
    ImageListStore(const ImageListStore&) = delete;
    ImageListStore& operator=(const ImageListStore&) = delete;

    // Decodes the file and appends its record with the presence mark and tag rows the decoder
    // took. False, with nothing added and nothing left loaded, when the file cannot be decoded
    // (the page then shows "파일오픈 실패!") or the array cannot grow.
    bool AddImageFile(const std::string& strFileName, const std::string& strFilePath);
    // The same for several files, decoded in one go and appended in their order; the file name
    // of a record is the path's text after its last '/'. Tells for each file whether it was
    // added.
    std::vector<bool> AddImageFiles(const std::vector<std::string>& paths);

    std::int32_t GetCount() const { return m_records.GetCount(); }
    bool IsEmpty() const { return m_records.IsEmpty(); }

    // GetAt of the array: an index out of range gives the first record. Not for an empty store.
    const _IMAGELIST& GetAt(std::int32_t index) const { return m_records.GetAt(index); }

    // Unloads the bitmap of record `index` and removes the record, order kept. False, with
    // nothing changed, when the index names no record (an empty store included).
    bool RemoveAt(std::int32_t index);

    // Unloads every bitmap and removes every record.
    void RemoveAll();

    // The records, for a worker that reads the whole list.
    const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& Records() const { return m_records; }

  private:
    bool Append(DecodedImage image, const std::string& strFileName, const std::string& strFilePath);

    ImageDecoder& m_decoder;
    KVX::KVX_Util::KVX_SyncArray<_IMAGELIST> m_records;
};

} // namespace Ombrelic
