#pragma once

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// A copy of the whole image with every one of the twelve metadata models emptied: same pixels,
// size and colour depth. Null when the bitmap is null or cannot be copied. The source is not
// touched.
FreeImageBitmap StripMetadata(FIBITMAP* bitmap);

} // namespace Ombrelic
