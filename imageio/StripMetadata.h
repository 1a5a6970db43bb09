#pragma once

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// A copy of the whole image with every one of the twelve metadata models emptied: same pixels,
// size and colour depth. Null when the bitmap is null or cannot be copied. The source is not
// touched.
FreeImageBitmap StripMetadata(FIBITMAP* bitmap);

// The same for a bitmap the caller gives up: its models are emptied where it is, and its
// thumbnail let go (what a copy leaves behind), so a copy written from it is the one a copy of it
// gives, without a second picture in memory. Null for null and for a bitmap without pixels.
FreeImageBitmap StripMetadataInPlace(FreeImageBitmap bitmap);

} // namespace Ombrelic
