#pragma once

#include <FreeImage.h>

namespace Ombrelic
{

// FreeImage's metadata models 0 (FIMD_COMMENTS) to 11 (FIMD_EXIF_RAW): every one of them is
// looked at by the presence test and emptied by the removal.
constexpr int kMetadataModelCount = 12;

// 1 when the bitmap holds at least one tag in any of the twelve models, else 0 (also for null).
int HasMetaTag(FIBITMAP* bitmap);

} // namespace Ombrelic
