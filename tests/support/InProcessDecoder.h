#pragma once

#include <string_view>

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace OmbrelicTest
{

// Decodes picture bytes in this process with FreeImage_LoadFromMemory: the stand-in for the
// program's sandboxed decoder in tests and benchmarks only. FIF_UNKNOWN: the format is told
// from the bytes. Null for bytes it cannot decode.
Ombrelic::FreeImageBitmap DecodeInProcess(std::string_view bytes, FREE_IMAGE_FORMAT format);

} // namespace OmbrelicTest
