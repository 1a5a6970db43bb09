#pragma once

#include <string_view>

namespace Ombrelic
{

// Whether JPEG data runs to its end-of-image marker. The JPEG decoder accepts a cut file with
// only a warning and fills the missing part with grey, so a file cut short would otherwise be
// listed, and cleaned, as a damaged picture. Walks the marker segments by their lengths and the
// entropy-coded data after each start-of-scan; stray bytes between segments are skipped the way
// the decoder skips them.
bool IsCompleteJpeg(std::string_view bytes);

} // namespace Ombrelic
