#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/MetaTagRow.h"

namespace Ombrelic
{

// One image of a page's list: what the list shows of it. The pixels are not kept with the
// record; whoever holds the list (ImageListStore) decodes them when a page needs them. A record
// is never changed after it was added.
struct _IMAGELIST {
    std::string strFileName;   // the path's text after its last '/'
    std::string strFilePath;   // the path as the file picker gave it
    std::int32_t bMetaTag = 0; // 1 when any of the twelve metadata models held a tag
    // The tag list's rows, taken where the file was decoded: the bitmap carries no metadata.
    std::vector<MetaTagRow> exifRows;
};

// The text after the last '/' of a path; the whole path when it has no '/'.
std::string FileNameOfPath(const std::string& path);

// The four column texts of the image list row for a record inserted at row nRow (the number of
// rows before it): "No" (nRow + 1), file name, path, and "있음" or "없음".
std::array<std::string, 4> ImageListRowTexts(int nRow, const _IMAGELIST& record);

} // namespace Ombrelic
