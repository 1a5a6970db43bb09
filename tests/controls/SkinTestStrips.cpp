/*
 * Paints strips of solid-coloured frames and reads the colours back from a grabbed widget to tell
 * which frame it shows. Painting and lookup share one colour table, so a frame number survives the
 * round trip only while it is below the table's size. The host window is white, which is not in
 * the table, so bare background reads as -1.
 */
#include "SkinTestStrips.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace SkinTestStrips
{

namespace
{

const QColor kColours[] = {QColor(200, 0, 0),   QColor(0, 160, 0),    QColor(230, 140, 0),
                           QColor(0, 150, 150), QColor(120, 60, 160), QColor(90, 60, 20)};
constexpr int kColourCount = static_cast<int>(sizeof(kColours) / sizeof(kColours[0]));

} // namespace

// The colours repeat after six frames: frame 7 gets colour 1, and FrameAt then answers 1. The
// frame must not be negative, as the remainder would index before the table.
QColor FrameColour(int frame)
{
    return kColours[frame % kColourCount];
}

QPixmap MakeStrip(int frames, QSize frameSize, bool horizontal)
{
    QImage image(horizontal ? QSize(frameSize.width() * frames, frameSize.height())
                            : QSize(frameSize.width(), frameSize.height() * frames),
                 QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < frames; ++i) {
        const QPoint origin =
            horizontal ? QPoint(i * frameSize.width(), 0) : QPoint(0, i * frameSize.height());
        painter.fillRect(QRect(origin, frameSize), FrameColour(i));
    }
    // Painting ends before the image is read for the pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

// A point outside the image gives -1, as an unknown colour does. The match is exact, so a blended
// or scaled edge pixel is not recognised.
int FrameAt(const QImage& image, QPoint point)
{
    if (!image.rect().contains(point))
        return -1;
    const QColor colour = image.pixelColor(point);
    for (int i = 0; i < kColourCount; ++i)
        if (colour == kColours[i])
            return i;
    return -1;
}

int FrameShown(QWidget& widget, QPoint point)
{
    return FrameAt(widget.grab().toImage(), point);
}

void ShowHost(QWidget& host, QSize size)
{
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    host.resize(size);
    host.show();
    (void)QTest::qWaitForWindowExposed(&host);
    // The mouse starts off every control (the corner is kept free), with no button held over
    // from an earlier test.
    const QPoint corner(size.width() - 2, 1);
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        QTest::mouseRelease(&host, Qt::LeftButton, {}, corner);
    QTest::mouseMove(&host, corner);
}

// Each match widens the box by one pixel's rectangle; uniting with the initial null rectangle
// gives just that pixel.
QRect PixelsOfColour(const QImage& image, const QColor& colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace SkinTestStrips
