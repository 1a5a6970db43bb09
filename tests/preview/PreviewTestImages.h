/*
 * Shared helpers for the preview tests: an owning pointer for FreeImage bitmaps, a maker of
 * single-colour bitmaps and a search for the drawn area of a picture.
 */
#pragma once

#include <memory>

#include <FreeImage.h>
#include <QColor>
#include <QImage>

namespace PreviewTest
{

struct FreeImageUnload {
    // unique_ptr calls this only for a pointer that is not null, so a failed load or conversion is
    // never unloaded.
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, FreeImageUnload>;

// A 24-bit bitmap of one colour.
inline Bitmap SolidBitmap(int width, int height, QColor colour)
{
    Bitmap bitmap(FreeImage_Allocate(width, height, 24));
    RGBQUAD value{};
    value.rgbRed = static_cast<BYTE>(colour.red());
    value.rgbGreen = static_cast<BYTE>(colour.green());
    value.rgbBlue = static_cast<BYTE>(colour.blue());
    FreeImage_FillBackground(bitmap.get(), &value);
    return bitmap;
}

// The smallest rectangle holding every pixel that is not white.
inline QRect NonWhiteBounds(const QImage& image)
{
    // Starts null, and uniting a null rectangle with another gives the other, so an entirely white
    // image returns a null rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace PreviewTest
