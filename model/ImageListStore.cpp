#include "ImageListStore.h"

#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

namespace Ombrelic
{

ImageListStore::~ImageListStore()
{
    RemoveAll();
}

bool ImageListStore::AddImageFile(const std::string& strFileName, const std::string& strFilePath)
{
    FreeImageBitmap bitmap = LoadImageFile(strFilePath);
    if (!bitmap)
        return false;
    _IMAGELIST record;
    record.pDib = bitmap.get();
    record.strFileName = strFileName;
    record.strFilePath = strFilePath;
    record.bMetaTag = HasMetaTag(bitmap.get());
    if (!m_records.Add(record))
        return false; // the bitmap is still ours and goes with `bitmap`
    bitmap.release(); // now unloaded through the record by RemoveAt / RemoveAll
    return true;
}

bool ImageListStore::RemoveAt(std::int32_t index)
{
    if (index < 0 || index >= m_records.GetCount())
        return false;
    FreeImage_Unload(m_records.GetAt(index).pDib);
    return m_records.RemoveAt(index);
}

void ImageListStore::RemoveAll()
{
    for (std::int32_t i = 0; i < m_records.GetCount(); ++i)
        FreeImage_Unload(m_records.GetAt(i).pDib);
    m_records.RemoveAll();
}

} // namespace Ombrelic
