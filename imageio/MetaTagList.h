#pragma once

#include <string>
#include <vector>

#include <FreeImage.h>

#include "model/MetaTagRow.h"

namespace Ombrelic
{

// The rows that the tag list shows for one metadata model of a bitmap, in FreeImage's
// enumeration order; none when the model holds no tag. The page asks for FIMD_EXIF_MAIN and then
// FIMD_EXIF_EXIF. FreeImage formats values in one shared buffer, so this runs on one thread at a
// time (the page's).
std::vector<MetaTagRow> ListMetaTags(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model);

} // namespace Ombrelic
