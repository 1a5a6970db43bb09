/*
 * Copies a FreeImage bitmap pixel by pixel into a QImage of the same size, by way of a temporary
 * 24-bit copy.
 */
#include "imagedown/ui/TileImage.h"

#include "model/FreeImageBitmap.h"

QImage TileImage(FIBITMAP* tile)
{
    // FreeImage can hold a bitmap with a header but no pixels, which has no scan lines to read.
    if (tile == nullptr || !FreeImage_HasPixels(tile))
        return {};
    // Any depth is taken, though the tiles are 24 bits.
    const Ombrelic::FreeImageBitmap colour(FreeImage_ConvertTo24Bits(tile));
    if (!colour)
        return {};
    const int width = static_cast<int>(FreeImage_GetWidth(colour.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(colour.get()));
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        // FreeImage counts scan lines from the bottom.
        const BYTE* line = FreeImage_GetScanLine(colour.get(), height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Each source pixel takes three bytes; the FI_RGBA constants give the channel offsets,
        // which depend on the platform's byte order.
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(line[x * 3 + FI_RGBA_RED], line[x * 3 + FI_RGBA_GREEN],
                          line[x * 3 + FI_RGBA_BLUE]);
    }
    return image;
}
