#include "ImageListStore.h"

namespace Ombrelic
{

ImageListStore::~ImageListStore()
{
    RemoveAll();
}

bool ImageListStore::AddImageFile(const std::string& strFileName, const std::string& strFilePath)
{
    std::optional<DecodedImage> image = m_decoder.DecodeFile(strFilePath);
    return image && Append(std::move(*image), strFileName, strFilePath);
}

std::vector<bool> ImageListStore::AddImageFiles(const std::vector<std::string>& paths)
{
    std::vector<bool> added(paths.size(), false);
    m_decoder.DecodeFiles(paths, [&](std::size_t i, std::optional<DecodedImage> image) {
        added[i] = image && Append(std::move(*image), FileNameOfPath(paths[i]), paths[i]);
    });
    return added;
}

bool ImageListStore::Append(DecodedImage image, const std::string& strFileName,
                            const std::string& strFilePath)
{
    if (!image.bitmap)
        return false;
    _IMAGELIST record;
    record.pDib = image.bitmap.get();
    record.strFileName = strFileName;
    record.strFilePath = strFilePath;
    record.bMetaTag = image.bMetaTag;
    record.exifRows = std::move(image.exifRows);
    if (!m_records.Add(record))
        return false;       // the bitmap is still ours and goes with `image`
    image.bitmap.release(); // now unloaded through the record by RemoveAt / RemoveAll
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
