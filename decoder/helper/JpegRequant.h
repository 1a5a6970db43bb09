#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace OmbrelicHelper
{

// The JPEG turned as EXIF Orientation `orientation` (1 to 8) says it is shown, for the sizes no
// lossless transform fits exactly: its stored planes (Y, Cb and Cr, or whatever components it
// has), neither converted to RGB nor resampled, are turned and encoded again with the source's
// own quantisation tables and sampling factors (transposed and swapped for a quarter turn, so
// that every frequency keeps its step). Where the turned block grid meets the source's, as it
// does for every full block, the blocks come back nearly as they were. Huffman tables are made
// for the picture, progressive when the source is; a JFIF density is kept (swapped for a quarter
// turn), the Adobe segment is the one its colour space asks for. No other segment is written.
// Nothing when the library refuses the file (a 12-bit JPEG, damage).
std::optional<std::string> TurnJpegWithItsOwnTables(std::string_view jpeg, int orientation);

} // namespace OmbrelicHelper
