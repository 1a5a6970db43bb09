#pragma once

#include <string>

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace OmbrelicTest
{

// The pixel formats the chain's own steps are checked in against the library's.
enum class Depth { Grey, Palette, Rgb, Rgba };

const char* Name(Depth depth);

// A bitmap of that depth and size, its pixels left for the test to draw, with a resolution of
// 2835 x 3937 dots a metre; an 8-bit one has a grey palette, or for Palette a colour one. Null
// when it cannot be made.
Ombrelic::FreeImageBitmap BitmapOfDepth(int width, int height, Depth depth);

// What a bitmap carries besides its pixels (size, depth, palette, masks, resolution,
// transparency, colour profile, background and the tags of every model), as a line to compare.
std::string Traits(FIBITMAP* bitmap);

} // namespace OmbrelicTest
