#pragma once

#include <QColor>
#include <QString>

class QPainter;

// Face, colour, cell height and bold flag of a text drawn straight onto a window.
struct TextStyle {
    QString face;
    QColor color;
    int height = 0;
    int bold = 0; // 1: bold
};

// Draws the text left and top aligned on one line, clipped to the box, with a font made for
// this call from the style.
void DrawTextWithFont(QPainter& painter, int x, int y, int width, int height,
                      const TextStyle& style, const QString& text);
