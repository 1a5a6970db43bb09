/*
 * Draws clipped text with a font, pen and clip that last only between save and restore.
 */
#include "app/DrawTextWithFont.h"

#include <QPainter>

#include "controls/LogicalFont.h"

void DrawTextWithFont(QPainter& painter, int x, int y, int width, int height,
                      const TextStyle& style, const QString& text)
{
    painter.save();
    // Only a bold of exactly 1 gives 700; 0 or 2 gives 400.
    painter.setFont(
        KVX::KVX_Draw::MakeLogicalFont(style.face, style.height, style.bold == 1 ? 700 : 400));
    painter.setPen(style.color);
    const QRect box(x, y, width, height);
    painter.setClipRect(box);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}
