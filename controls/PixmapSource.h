#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>

namespace KVX::KVX_Draw
{

// Strips are sliced in logical pixels, the units of the widgets they are drawn on. A strip made
// for a denser screen holds more pixels per logical one (its device pixel ratio): these give its
// logical size and turn a logical rectangle of it into its own pixels, the source rectangle that
// QPainter::drawPixmap and QPixmap::copy take, so the sharp frame is drawn whole.
inline QSize LogicalSize(const QPixmap& pixmap)
{
    return pixmap.deviceIndependentSize().toSize();
}

inline QRect DeviceSource(const QPixmap& pixmap, const QRect& logical)
{
    const qreal ratio = pixmap.devicePixelRatio();
    if (ratio == 1.0)
        return logical;
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio),
                 qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

} // namespace KVX::KVX_Draw
