#include "ButtonArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "Art.h"

namespace OmbrelicResGen
{

namespace
{

constexpr int kButtonHeight = 26;
constexpr int kLabelPixelSize = 11;

struct FaceLook {
    QColor top;
    QColor bottom;
    QColor border;
    QColor highlight; // inner line under the top border; invalid for none
    QColor text;
    // Pixels by which the label moves right and down.
    int textShift;
};

FaceLook LookOf(ButtonFace face)
{
    switch (face) {
    case ButtonFace::Normal:
        return {QColor(255, 255, 255), QColor(229, 234, 239), QColor(160, 172, 184),
                QColor(255, 255, 255), Palette::kText,        0};
    case ButtonFace::Hover:
        return {QColor(247, 251, 254), QColor(215, 232, 245), QColor(77, 143, 196),
                QColor(255, 255, 255), Palette::kText,        0};
    case ButtonFace::Pressed:
        return {QColor(207, 218, 229), QColor(232, 237, 242),
                Palette::kSteel,       QColor(),
                Palette::kTextPressed, 1};
    case ButtonFace::Checked:
        return {QColor(226, 238, 248), QColor(209, 226, 241), Palette::kSteel,
                QColor(242, 248, 253), Palette::kTextPressed, 0};
    case ButtonFace::Disabled:
        // Disabled leaves the switch for the return below, which also gives any value outside the
        // enum a look.
        break;
    }
    return {QColor(246, 247, 248),  QColor(238, 240, 242),
            QColor(210, 214, 219),  QColor(),
            Palette::kTextDisabled, 0};
}

// One rounded button face on a transparent canvas of width x 26.
void PaintFace(QPainter& painter, const QRectF& box, ButtonFace face)
{
    const FaceLook look = LookOf(face);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path. The half-pixel inset puts it on pixel centres:
    // for a width of 32 the sides lie at 0.5 and 31.5 and fill columns 0 and 31 instead of
    // blurring over two.
    const QRectF outer = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outer, 3.0, 3.0);

    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, look.top);
    fill.setColorAt(1.0, look.bottom);
    painter.fillPath(shape, fill);

    // The line lies at 1.5, in the middle of the second pixel row, just under the border. It stops
    // 3 pixels short of each side, where the rounded corners begin.
    if (look.highlight.isValid()) {
        painter.setPen(QPen(look.highlight, 1.0));
        painter.drawLine(QPointF(box.left() + 3, box.top() + 1.5),
                         QPointF(box.right() - 3, box.top() + 1.5));
    }
    // The pressed look has no highlight, so this shadow has the second row to itself.
    if (face == ButtonFace::Pressed) {
        // A soft inner shadow along the top edge makes the face read as pushed in.
        painter.setPen(QPen(QColor(0, 0, 0, 28), 1.0));
        painter.drawLine(QPointF(box.left() + 2, box.top() + 1.5),
                         QPointF(box.right() - 2, box.top() + 1.5));
    }
    // The border comes last so that the fill and the inner lines cannot cover it.
    painter.setPen(QPen(look.border, 1.0));
    painter.drawPath(shape);
    painter.restore();
}

// A whole button face of that width with its label, as the user sees it on the page.
QImage ButtonFaceImage(int width, const QString& label, ButtonFace face, bool keyed)
{
    QImage canvas = Canvas(width, kButtonHeight);
    QPainter painter(&canvas);
    PaintFace(painter, QRectF(0, 0, width, kButtonHeight), face);
    if (!label.isEmpty()) {
        const FaceLook look = LookOf(face);
        // The box keeps its size and moves by whole pixels, so a pressed label lands exactly one
        // pixel right and down of the normal one, even after rounding.
        const QRectF box(look.textShift, look.textShift, width, kButtonHeight);
        DrawCentredText(painter, box, label, Dotum(kLabelPixelSize), look.text);
    }
    // Painting has to end before the canvas is read for the conversion.
    painter.end();
    return keyed ? ToKeyed(canvas, Palette::kPage) : ToOpaque(canvas, Palette::kPage);
}

} // namespace

QImage LabelledButtonStrip(int buttonWidth, const QString& label)
{
    const ButtonFace faces[] = {ButtonFace::Normal, ButtonFace::Pressed, ButtonFace::Disabled};
    QImage strip = Blank(buttonWidth * 3, kButtonHeight, QImage::Format_RGB888);
    QPainter painter(&strip);
    for (int i = 0; i < 3; ++i)
        painter.drawImage(i * buttonWidth, 0, ButtonFaceImage(buttonWidth, label, faces[i], false));
    return strip;
}

namespace
{

constexpr int kCapWidth = 6;
constexpr int kSkinFrames = 5;
// Both skin strips follow this order, so a frame of the middle and the same frame of a cap belong
// to one state.
const ButtonFace kSkinFaces[kSkinFrames] = {ButtonFace::Normal, ButtonFace::Hover,
                                            ButtonFace::Pressed, ButtonFace::Checked,
                                            ButtonFace::Disabled};

// The parts are cut from one whole face, so caps and middle meet without a seam.
QImage SkinSource(ButtonFace face)
{
    // With a width of 32, two caps of 6 leave 20 columns between them. The corner radius of 3
    // stays inside the caps, so the columns between are all alike. There is no label, since it
    // would be cut apart.
    return ButtonFaceImage(32, QString(), face, true);
}

} // namespace

QImage SkinMiddleStrip()
{
    QImage strip = Blank(kSkinFrames, kButtonHeight, QImage::Format_RGB888);
    QPainter painter(&strip);
    for (int i = 0; i < kSkinFrames; ++i)
        painter.drawImage(QPoint(i, 0), SkinSource(kSkinFaces[i]),
                          DeviceRect(16, 0, 1, kButtonHeight));
    return strip;
}

QImage SkinCapStrip(bool left)
{
    QImage strip = Blank(kSkinFrames * kCapWidth, kButtonHeight, QImage::Format_RGB888);
    QPainter painter(&strip);
    for (int i = 0; i < kSkinFrames; ++i) {
        const QImage source = SkinSource(kSkinFaces[i]);
        const int sourceX = left ? 0 : source.width() / Scale() - kCapWidth;
        painter.drawImage(QPoint(i * kCapWidth, 0), source,
                          DeviceRect(sourceX, 0, kCapWidth, kButtonHeight));
    }
    return strip;
}

QImage CheckBoxStrip()
{
    constexpr int kBox = 13;
    QImage canvas = Canvas(kBox * 4, kBox);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    struct BoxLook {
        QColor top, bottom, border;
        bool tick;
    };
    // The order is empty, hover, ticked, disabled; only the third look carries a tick.
    const BoxLook looks[4] = {
        {QColor(255, 255, 255), QColor(238, 242, 246), QColor(138, 152, 166), false},
        {QColor(240, 249, 253), QColor(214, 236, 247), Palette::kAccent, false},
        {QColor(36, 166, 214), QColor(15, 126, 171), QColor(12, 108, 148), true},
        {QColor(241, 242, 243), QColor(234, 235, 236), QColor(198, 202, 206), false},
    };
    for (int i = 0; i < 4; ++i) {
        // The box is 12 wide and starts at a half pixel, so its border fills the outer pixels of a
        // 13-pixel frame. The third box runs from 26.5 to 38.5.
        const QRectF box(i * kBox + 0.5, 0.5, kBox - 1, kBox - 1);
        QPainterPath shape;
        shape.addRoundedRect(box, 2.0, 2.0);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0.0, looks[i].top);
        fill.setColorAt(1.0, looks[i].bottom);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(looks[i].border, 1.0));
        painter.drawPath(shape);
        if (looks[i].tick) {
            // The tick's points are offsets within the frame, so it moves with its box. The path
            // stays open and the painter has no brush, so only the white stroke appears.
            QPainterPath tick;
            tick.moveTo(i * kBox + 3.2, 6.6);
            tick.lineTo(i * kBox + 5.6, 9.0);
            tick.lineTo(i * kBox + 9.9, 3.9);
            painter.setPen(QPen(Qt::white, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(tick);
        }
    }
    painter.end();
    // The boxes are flattened on the page colour, so the pixels outside their rounded corners
    // match the page without a key colour.
    return ToOpaque(canvas, Palette::kPage);
}

} // namespace OmbrelicResGen
