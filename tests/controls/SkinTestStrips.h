#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QWidget;

// Test strips for the skinned controls: every frame a solid colour of its own, so a grabbed
// control tells which frame it shows.
namespace SkinTestStrips
{

QColor FrameColour(int frame);
// frames frames of the given size, side by side or stacked.
QPixmap MakeStrip(int frames, QSize frameSize, bool horizontal = true);
// Index of the frame whose colour is at point of image, -1 for any other colour.
int FrameAt(const QImage& image, QPoint point);
// Frame shown at a point of a grabbed widget.
int FrameShown(QWidget& widget, QPoint point);

// A white top-level window, shown and exposed, to put the controls on, with the mouse in its
// top right corner.
void ShowHost(QWidget& host, QSize size = QSize(400, 560));

// Bounding box of the pixels of exactly this colour, empty when there is none.
QRect PixelsOfColour(const QImage& image, const QColor& colour);

} // namespace SkinTestStrips
