#pragma once

#include <FreeImage.h>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

constexpr int kTileSize = 140;

// Where a preview is drawn in its tile, from the tile's top-left corner.
struct TileRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const TileRect&) const = default;
};

// Fits a preview into the tile and centres it: with r = height / width in single precision, a
// portrait preview (r > 1) gets the full height and 140 / r of the width, any other the full
// width and r * 140 of the height, both truncated. 150 x 100 -> (0, 23, 140, 93); 100 x 150 ->
// (23, 0, 93, 140); a square fills the tile. A width or height of 0 gives an empty rectangle.
TileRect FitIntoTile(unsigned width, unsigned height);

// A 140 x 140 24-bit tile: white, the preview (if any) scaled into FitIntoTile and drawn over
// it, then a one-pixel frame of RGB(192, 192, 192) along the border. The preview is scaled
// before it is made 24 bits, so a large one costs little more than itself. A preview that is
// null or too thin to show leaves the tile white with its frame. Null only when FreeImage cannot
// allocate.
FreeImageBitmap MakeThumbnailTile(FIBITMAP* preview);

} // namespace Ombrelic
