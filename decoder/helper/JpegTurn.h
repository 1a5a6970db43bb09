#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace OmbrelicHelper
{

struct TurnedJpeg {
    std::string bytes;
    bool bLossless = true;
};

// The JPEG (already without metadata) turned as its EXIF Orientation `orientation` (2 to 8)
// says it is shown. A lossless transform of the compressed data (libjpeg-turbo's TurboJPEG) when
// the picture's size allows it exactly, keeping its JFIF, Adobe and ICC segments; else its planes
// turned and encoded again with its own quantisation tables and sampling factors
// (TurnJpegWithItsOwnTables), its ICC segments put back; should the library refuse that, the
// picture decoded, turned and encoded again at quality 95 with its own chroma subsampling.
// Nothing when none works or for an orientation outside 2 to 8.
std::optional<TurnedJpeg> TurnJpeg(std::string_view jpeg, int orientation);

// The quality-95 path alone, for tests and for what the own-tables path refuses.
std::optional<std::string> TurnJpegByReencoding(std::string_view jpeg, int orientation);

} // namespace OmbrelicHelper
