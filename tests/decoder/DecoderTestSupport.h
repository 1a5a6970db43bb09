#pragma once

#include <string>

#include "decoder/SandboxDecoder.h"

namespace DecoderTest
{

// exif.jpg with the entry count of its first EXIF directory set to `count`.
std::string JpegWithIfd0Count(std::uint16_t count);
// exif.jpg with the first rational tag of its first EXIF directory declaring `count` values.
std::string JpegWithRationalCount(std::uint32_t count);

// Encodes a bitmap made by the test in memory.
std::string Encode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags = 0);

} // namespace DecoderTest
