#pragma once

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// The EXIF Orientation of a decoded bitmap (its main EXIF tag 0x0112): 1 to 8, or 1 when the
// bitmap has no such tag or a value outside that range.
int ExifOrientation(FIBITMAP* bitmap);

// The bitmap turned and mirrored so that it stands as its Orientation says it is shown: 2 and 4
// mirror it, 3 turns it half round, 6 and 8 a quarter (clockwise, counter-clockwise), 5 and 7
// turn it a quarter and mirror it. The bitmap keeps its metadata (the Orientation row still
// lists), its palette, transparency, background colour, resolution and ICC profile. A bitmap
// with Orientation 1, or without the tag, comes back as it was given; one that the library
// cannot turn (a depth it does not rotate) comes back unturned.
FreeImageBitmap UprightBitmap(FreeImageBitmap bitmap);

} // namespace Ombrelic
