#pragma once

#include <cstdint>
#include <string>

namespace OmbrelicTest
{

// A valid 8-bit grey PNG of `width` x `height` black pixels. Its pixels compress about a
// thousand to one, so a picture that decodes to a gibibyte takes about a megabyte: a
// decompression bomb within the decode bound. Written a line at a time, without holding the
// pixels.
std::string GreyBombPng(std::uint32_t width, std::uint32_t height);

} // namespace OmbrelicTest
