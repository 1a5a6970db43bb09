#pragma once

#include <string>

#include <FreeImage.h>

namespace Ombrelic
{

// Encodes the bitmap in the given format into the file `path`, so that the file appears whole or
// not at all: the data goes to a hidden temporary file in the same folder (".ombrelic-*.tmp"),
// is flushed to disk and is then renamed over `path`, replacing a file of that name. On any
// failure the temporary file is removed and a file already at `path` is left as it was. True
// when the file is in place. `flags` are FreeImage's save flags (0: the format's defaults).
bool SaveBitmapFile(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const std::string& path,
                    int flags = 0);

} // namespace Ombrelic
