#pragma once

#include <string>

#include <FreeImage.h>

namespace OmbrelicTest
{

// The pixel formats the chain's own steps are checked in against the library's.
enum class Depth { Grey, Palette, Rgb, Rgba };

const char* Name(Depth depth);

// What a bitmap carries besides its pixels (size, depth, palette, masks, resolution,
// transparency, colour profile, background and the tags of every model), as a line to compare.
std::string Traits(FIBITMAP* bitmap);

} // namespace OmbrelicTest
