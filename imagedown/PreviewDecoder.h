#pragma once

#include <functional>
#include <string_view>

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// Decodes the bytes of a preview from the web into a bitmap, or gives null. The format is the
// one the preview's address names (FreeImageFormatOfImageType); FIF_UNKNOWN asks the decoder to
// tell it from the bytes. The program hands in its sandboxed decoder, so that no bytes from
// outside are decoded in its own process; the search run calls it from one thread at a time.
using PreviewDecoder =
    std::function<FreeImageBitmap(std::string_view bytes, FREE_IMAGE_FORMAT format)>;

} // namespace Ombrelic
