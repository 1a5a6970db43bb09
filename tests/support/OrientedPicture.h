#pragma once

#include <string>
#include <string_view>

#include "model/FreeImageBitmap.h"

namespace OmbrelicTest
{

// A 24-bit picture of `width` x `height` pixels in blocks of 8 x 8, each block of its own colour,
// so that every turn and mirror of it looks different.
Ombrelic::FreeImageBitmap BlockPicture(unsigned width, unsigned height);

// A bitmap made by a test, encoded in memory (empty when FreeImage cannot write it so).
std::string EncodedPicture(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags = 0);

// The JPEG with an EXIF block holding only Orientation `orientation` put right after its start
// marker.
std::string JpegWithOrientation(const std::string& jpeg, int orientation);

// How a viewer shows a stored picture of 3 x 2 pixels, "ABC" above "DEF", under EXIF Orientation
// `orientation`: the rows it shows, top down, joined by '/' (1 "ABC/DEF" as stored, 6 "DA/EB/FC"
// turned a quarter clockwise, and so on). Empty for values outside 1 to 8.
std::string_view UprightLayout(int orientation);

// Whether `upright` is `stored` as a viewer shows it under EXIF Orientation `orientation`
// (1 as stored, 2 mirrored, 3 half turn, 4 upside down, 5 transposed, 6 a quarter clockwise,
// 7 transversed, 8 a quarter counter-clockwise; other values as stored), each pixel placed as
// UprightLayout places the letters: same depth, the turned size, and every sample within
// `tolerance`.
bool ShowsUpright(FIBITMAP* stored, FIBITMAP* upright, int orientation, int tolerance = 0);

// The largest difference of any sample of two bitmaps of one size and depth (256 when they do
// not match in size or depth).
int LargestSampleDifference(FIBITMAP* a, FIBITMAP* b);

} // namespace OmbrelicTest
