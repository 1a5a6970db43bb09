#pragma once

#include <string>

#include <FreeImage.h>

namespace Ombrelic
{

class TemporaryOutputFile;

// Encodes the bitmap in the given format into the file `path`, so that the file appears whole or
// not at all: the data goes to a hidden temporary file in the same folder (".ombrelic-*.tmp"),
// is flushed to disk and is then renamed over `path`, replacing a file of that name. On any
// failure the temporary file is removed and a file already at `path` is left as it was. True
// when the file is in place. `flags` are FreeImage's save flags (0: the format's defaults).
bool SaveBitmapFile(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const std::string& path,
                    int flags = 0);

// Encodes the bitmap as SaveBitmapFile does and writes the encoded file to `file`, without
// putting it in place: the caller commits it (after reading it back, say) or drops it. True when
// every byte is written; false for a null bitmap, a failed encoder or a failed write.
bool WriteBitmapTo(TemporaryOutputFile& file, FREE_IMAGE_FORMAT format, FIBITMAP* bitmap,
                   int flags = 0);

} // namespace Ombrelic
