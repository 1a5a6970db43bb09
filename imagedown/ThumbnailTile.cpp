/*
 * Draws the fixed-size picture that stands for a search hit. MakeThumbnailTile works in layers:
 * white ground, then the preview at the place FitIntoTile computes, then the frame, which must
 * come last because a preview reaches the tile's edges.
 */
#include "imagedown/ThumbnailTile.h"

namespace Ombrelic
{

namespace
{

// Paints fromX up to but not including toX, with y counted from the top. Nothing is clipped, so
// callers must stay inside the tile.
void FillRow(FIBITMAP* tile, int y, int fromX, int toX, const RGBQUAD& colour)
{
    // FreeImage counts scan lines from the bottom.
    BYTE* line = FreeImage_GetScanLine(tile, kTileSize - 1 - y);
    for (int x = fromX; x < toX; ++x) {
        // Three bytes a pixel, which holds only for a 24-bit bitmap; the FI_RGBA constants give
        // the platform's channel order.
        line[x * 3 + FI_RGBA_BLUE] = colour.rgbBlue;
        line[x * 3 + FI_RGBA_GREEN] = colour.rgbGreen;
        line[x * 3 + FI_RGBA_RED] = colour.rgbRed;
    }
}

void DrawFrame(FIBITMAP* tile)
{
    const RGBQUAD grey{192, 192, 192, 0};
    FillRow(tile, 0, 0, kTileSize, grey);
    FillRow(tile, kTileSize - 1, 0, kTileSize, grey);
    // The top and bottom rows are already grey, so the corners are left out here.
    for (int y = 1; y < kTileSize - 1; ++y) {
        FillRow(tile, y, 0, 1, grey);
        FillRow(tile, y, kTileSize - 1, kTileSize, grey);
    }
}

// The preview scaled to the rectangle, then made 24 bits like the tile: in that order, so that a
// large preview is never converted whole (a grey one would triple).
FreeImageBitmap ScaledPreview(FIBITMAP* preview, const TileRect& rect)
{
    const FreeImageBitmap scaled(
        FreeImage_Rescale(preview, rect.width, rect.height, FILTER_BILINEAR));
    if (!scaled)
        return nullptr;
    return FreeImageBitmap(FreeImage_ConvertTo24Bits(scaled.get()));
}

} // namespace

TileRect FitIntoTile(unsigned width, unsigned height)
{
    if (width == 0 || height == 0)
        return {};
    const float r = static_cast<float>(height) / static_cast<float>(width);
    if (r > 1.0f) {
        const int w = static_cast<int>(static_cast<float>(kTileSize) / r);
        return {(kTileSize - w) / 2, 0, w, kTileSize};
    }
    // Truncation can reach 0: 1000 x 5 gives 0.005 * 140 = 0.7, so a height of 0.
    const int h = static_cast<int>(r * static_cast<float>(kTileSize));
    return {0, (kTileSize - h) / 2, kTileSize, h};
}

FreeImageBitmap MakeThumbnailTile(FIBITMAP* preview)
{
    FreeImageBitmap tile(FreeImage_Allocate(kTileSize, kTileSize, 24));
    if (!tile)
        return nullptr;
    const RGBQUAD white{255, 255, 255, 0};
    for (int y = 0; y < kTileSize; ++y)
        FillRow(tile.get(), y, 0, kTileSize, white);

    // A bitmap loaded as header only has a size but no pixels to scale.
    if (preview != nullptr && FreeImage_HasPixels(preview)) {
        const TileRect rect =
            FitIntoTile(FreeImage_GetWidth(preview), FreeImage_GetHeight(preview));
        if (rect.width > 0 && rect.height > 0) {
            // Failed scaling leaves the tile white rather than losing it. An alpha of 256 makes
            // FreeImage_Paste copy without blending.
            if (const FreeImageBitmap scaled = ScaledPreview(preview, rect))
                FreeImage_Paste(tile.get(), scaled.get(), rect.x, rect.y, 256);
        }
    }
    DrawFrame(tile.get());
    return tile;
}

} // namespace Ombrelic
