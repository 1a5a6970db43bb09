/*
 * Keeps light records for the list and decodes pixels only on request. Adding a file stores its
 * described facts; a later request looks in the cache before it decodes, then keeps the result.
 * Whole pictures and reduced previews share that cache under different keys.
 */
#include "ImageListStore.h"

namespace Ombrelic
{

bool ImageListStore::AddImageFile(const std::string& strFileName, const std::string& strFilePath)
{
    std::optional<PictureFacts> facts = m_decoder.DescribeFile(strFilePath);
    // A refused file stops here, before the empty optional would be dereferenced.
    return facts && Append(std::move(*facts), strFileName, strFilePath);
}

std::vector<bool> ImageListStore::AddImageFiles(const std::vector<std::string>& paths)
{
    std::vector<bool> added(paths.size(), false);
    for (std::size_t i = 0; i < paths.size(); ++i)
        added[i] = AddImageFile(FileNameOfPath(paths[i]), paths[i]);
    return added;
}

bool ImageListStore::Append(PictureFacts facts, const std::string& strFileName,
                            const std::string& strFilePath)
{
    _IMAGELIST record;
    record.strFileName = strFileName;
    record.strFilePath = strFilePath;
    record.bMetaTag = facts.bMetaTag;
    record.exifRows = std::move(facts.exifRows);
    return m_records.Add(record);
}

SharedPicture ImageListStore::Picture(const _IMAGELIST& record) const
{
    if (SharedPicture kept = m_pictures.Find(record.strFilePath))
        return kept;
    std::optional<DecodedImage> image = m_decoder.DecodeFile(record.strFilePath);
    // A failure is not cached, so the next request tries the file again.
    if (!image || !image->bitmap)
        return nullptr;
    auto picture = std::make_shared<const FreeImageBitmap>(std::move(image->bitmap));
    m_pictures.Keep(record.strFilePath, picture);
    return picture;
}

SharedPicture ImageListStore::PreviewPicture(const _IMAGELIST& record, unsigned side) const
{
    // A whole picture serves any side, so it is tried before a reduced one.
    if (SharedPicture whole = m_pictures.Find(record.strFilePath))
        return whole;
    // A key no path can have: paths hold no NUL.
    const std::string key = record.strFilePath + '\0' + std::to_string(side);
    if (SharedPicture kept = m_pictures.Find(key))
        return kept;
    std::optional<DecodedImage> image = m_decoder.DecodeFilePreview(record.strFilePath, side);
    if (!image || !image->bitmap)
        return nullptr;
    auto picture = std::make_shared<const FreeImageBitmap>(std::move(image->bitmap));
    // Kept under the sided key even if the decoder gave the whole picture, so Picture() does not
    // find it there.
    m_pictures.Keep(key, picture);
    return picture;
}

bool ImageListStore::RemoveAt(std::int32_t index)
{
    if (index < 0 || index >= m_records.GetCount())
        return false;
    // Cached pictures are keyed by path, not row, so shifting the later records does not mismatch
    // them.
    return m_records.RemoveAt(index);
}

void ImageListStore::RemoveAll()
{
    m_records.RemoveAll();
    m_pictures.Clear();
}

} // namespace Ombrelic
