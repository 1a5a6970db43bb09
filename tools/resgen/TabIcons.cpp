/*
 * Draws seven small pictures side by side on one canvas, then passes it to ToKeyed with the tab
 * face colour. Each drawing function works in its own cell from 0 to 15 and sets the pens and
 * brushes it needs. TabIconStrip moves the painter to the cell, clips to it and restores the state
 * afterwards, so the functions need not clean up. A picture's place in the array is its index in
 * the image list.
 */
#include "TabIcons.h"

#include <functional>

#include <QPainter>
#include <QPainterPath>

#include "Art.h"

namespace OmbrelicResGen
{

namespace
{

constexpr int kIcon = 15;
const QColor kInk{48, 95, 140};       // steel blue outline
const QColor kRed{206, 36, 44};       // accent of the program
const QColor kFill{226, 238, 248};    // light fill inside shapes
const QColor kTabFace{244, 246, 248}; // the tab face the icons are seen on

void Picture(QPainter& p)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kFill);
    // Edges on half pixels let the outline, one pixel wide, fill whole pixels: columns 1 to 13,
    // rows 2 to 12.
    p.drawRoundedRect(QRectF(1.5, 2.5, 12, 10), 1.5, 1.5);
    // The hills end at y 12, the inner edge of the frame, so they don't paint over its bottom
    // line.
    QPainterPath hills;
    hills.moveTo(2, 12);
    hills.lineTo(6, 7.5);
    hills.lineTo(9, 10);
    hills.lineTo(10.5, 8.5);
    hills.lineTo(13, 12);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(86, 150, 196));
    p.drawPath(hills);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(10.5, 5.5), 1.4, 1.4);
}

void Magnifier(QPainter& p)
{
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(kFill);
    p.drawEllipse(QPointF(6.0, 6.0), 4.2, 4.2);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.0, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, counted counter-clockwise from three o'clock, so 100
    // to 170 degrees puts the glint at the upper left of the lens.
    p.drawArc(QRectF(3.4, 3.4, 5.2, 5.2), 100 * 16, 70 * 16);
    p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The handle comes last so that its round end covers the rim of the lens.
    p.drawLine(QPointF(9.3, 9.3), QPointF(13.0, 13.0));
}

void TagWithCross(QPainter& p)
{
    // A price tag pointing left, with its hole, and a red badge with a white cross.
    QPainterPath tag;
    tag.moveTo(1.5, 6.5);
    tag.lineTo(5.5, 2.5);
    tag.lineTo(13.5, 2.5);
    tag.lineTo(13.5, 10.5);
    tag.lineTo(5.5, 10.5);
    tag.closeSubpath();
    // The miter join keeps the tip of the tag sharp at this size.
    p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kFill);
    p.drawPath(tag);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(5.5, 6.5), 1.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    // The white disc is 0.8 larger in radius than the red one and parts the badge from the tag.
    // Its edge reaches 14.9, just inside the cell.
    p.drawEllipse(QPointF(10.5, 10.5), 4.4, 4.4);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(10.5, 10.5), 3.6, 3.6);
    p.save();
    // Without smoothing the diagonals are crisp steps of one pixel, from 9 to 12.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPoint(9, 9), QPoint(12, 12));
    p.drawLine(QPoint(12, 9), QPoint(9, 12));
    p.restore();
}

void Sliders(QPainter& p)
{
    // Drawn on whole pixels: at this size anti-aliased knobs turn to mush.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Knobs are 5 high on rows 4 apart, so neighbours share a pixel row. Their columns, 4 to 6, 10
    // to 12 and 7 to 9, keep them from touching.
    const int rows[3] = {3, 7, 11};
    const int knobs[3] = {4, 10, 7}; // left column of each knob
    for (int i = 0; i < 3; ++i) {
        p.fillRect(1, rows[i], 13, 1, QColor(168, 182, 196));
        // The coloured part covers columns 1 to knobs[i]; the knob, drawn next, hides its end.
        p.fillRect(1, rows[i], knobs[i], 1, i == 1 ? kRed : kInk);
        const QColor edge = i == 1 ? kRed.darker(135) : kInk;
        p.fillRect(knobs[i], rows[i] - 2, 3, 5, edge);
        p.fillRect(knobs[i] + 1, rows[i] - 1, 1, 3,
                   i == 1 ? kRed.lighter(150) : QColor(255, 255, 255));
    }
}

void Folder(QPainter& p)
{
    QPainterPath folder;
    folder.moveTo(1.5, 3.5);
    folder.lineTo(5.5, 3.5);
    folder.lineTo(7.0, 5.0);
    folder.lineTo(13.5, 5.0);
    folder.lineTo(13.5, 12.5);
    folder.lineTo(1.5, 12.5);
    folder.closeSubpath();
    p.setPen(QPen(QColor(168, 120, 24), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(QColor(250, 214, 120));
    p.drawPath(folder);
    p.setPen(QPen(QColor(255, 240, 196), 1.0));
    // The square caps add half a pixel at each end, so the highlight runs from 2 to 13 and just
    // meets the outline on both sides.
    p.drawLine(QPointF(2.5, 6.5), QPointF(12.5, 6.5));
}

void Download(QPainter& p)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kFill);
    // The tray goes first, because the arrow tip at 10.5 dips below its top edge at 9.5.
    p.drawRoundedRect(QRectF(1.5, 9.5, 12, 4), 1, 1);
    QPainterPath arrow;
    arrow.moveTo(5.5, 1.5);
    arrow.lineTo(9.5, 1.5);
    arrow.lineTo(9.5, 6.0);
    arrow.lineTo(12.0, 6.0);
    arrow.lineTo(7.5, 10.5);
    arrow.lineTo(3.0, 6.0);
    arrow.lineTo(5.5, 6.0);
    arrow.closeSubpath();
    p.setPen(QPen(kRed.darker(125), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(kRed);
    p.drawPath(arrow);
}

void Information(QPainter& p)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(QColor(86, 150, 196));
    p.drawEllipse(QPointF(7.5, 7.5), 6.0, 6.0);
    // With no pen, the dot and stem keep their exact size.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(7.5, 4.4), 1.1, 1.1);
    p.drawRoundedRect(QRectF(6.5, 6.3, 2.0, 5.2), 0.6, 0.6);
}

} // namespace

QImage TabIconStrip()
{
    const std::function<void(QPainter&)> icons[7] = {Picture, Magnifier, TagWithCross, Sliders,
                                                     Folder,  Download,  Information};
    QImage canvas = Canvas(kIcon * 7, kIcon);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 7; ++i) {
        // The restore also brings back smoothing after Sliders has switched it off.
        p.save();
        p.translate(i * kIcon, 0);
        // Set after the move, so the clip is relative to the cell: for index 2 it covers x 30 to
        // 44.
        p.setClipRect(0, 0, kIcon, kIcon);
        icons[i](p);
        p.restore();
    }
    p.end();
    return ToKeyed(canvas, kTabFace);
}

} // namespace OmbrelicResGen
