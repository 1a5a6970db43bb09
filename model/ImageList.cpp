/*
 * Builds the texts a page's image list shows from file paths and records.
 */
#include "ImageList.h"

namespace Ombrelic
{

std::string FileNameOfPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    // "a/b.jpg" gives "b.jpg"; a path ending in '/' gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::array<std::string, 4> ImageListRowTexts(int nRow, const _IMAGELIST& record)
{
    return {std::to_string(nRow + 1), record.strFileName, record.strFilePath,
            record.bMetaTag != 0 ? "있음" : "없음"};
}

} // namespace Ombrelic
