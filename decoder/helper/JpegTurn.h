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
// the picture's size allows it exactly, keeping its JFIF, Adobe and ICC segments; else the
// picture decoded, turned and encoded again at quality 95 with its own chroma subsampling, its
// ICC segments put back. Nothing when neither works or for an orientation outside 2 to 8.
std::optional<TurnedJpeg> TurnJpeg(std::string_view jpeg, int orientation);

// The re-encoding path alone, for tests and for a size no lossless transform fits.
std::optional<std::string> TurnJpegByReencoding(std::string_view jpeg, int orientation);

} // namespace OmbrelicHelper
