#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Pixel helpers for the list, static, group box and combo box tests.
namespace ListsPixels
{

inline QColor At(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).toRgb();
}

inline bool Same(const QColor& a, const QColor& b)
{
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

// Bounding box of the pixels inside area that differ from the background colour.
inline QRect InkBounds(const QImage& image, const QColor& background, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!Same(At(image, x, y), background))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Number of pixels inside area that differ from the background colour.
inline int InkCount(const QImage& image, const QColor& background, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += Same(At(image, x, y), background) ? 0 : 1;
    return count;
}

// Whether some pixel inside area has exactly the colour.
inline bool Contains(const QImage& image, const QColor& colour, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Same(At(image, x, y), colour))
                return true;
    return false;
}

} // namespace ListsPixels
