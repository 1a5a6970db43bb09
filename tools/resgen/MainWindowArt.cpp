#include "MainWindowArt.h"

#include <algorithm>
#include <stdexcept>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "Art.h"

namespace OmbrelicResGen
{

using namespace MainWindowLayout;

namespace
{

// Umbrella in a unit box: canopy with a scalloped hem, shaft and hook.
QPainterPath UmbrellaCanopy(const QRectF& b)
{
    // Maps fractions of the box to painter coordinates, so the shape scales with the box.
    auto at = [&](double x, double y) {
        return QPointF(b.left() + x * b.width(), b.top() + y * b.height());
    };
    QPainterPath canopy;
    canopy.moveTo(at(0.08, 0.56));
    canopy.cubicTo(at(0.08, 0.26), at(0.30, 0.12), at(0.50, 0.12));
    canopy.cubicTo(at(0.70, 0.12), at(0.92, 0.26), at(0.92, 0.56));
    // Hem: four shallow scallops from right to left.
    const double hemY = 0.56;
    // Four steps of 0.21 lead from 0.92 back to 0.08, where the outline began. Each control point
    // lies 0.10 above the hem, which lifts the middle of a scallop by half that, 0.05.
    for (int i = 0; i < 4; ++i) {
        const double x0 = 0.92 - i * 0.21;
        const double x1 = x0 - 0.21;
        canopy.quadTo(at((x0 + x1) / 2, hemY - 0.10), at(x1, hemY));
    }
    canopy.closeSubpath();
    return canopy;
}

void DrawUmbrella(QPainter& painter, const QRectF& b, const QColor& canopyColour,
                  const QColor& ribColour, const QColor& shaftColour)
{
    auto at = [&](double x, double y) {
        return QPointF(b.left() + x * b.width(), b.top() + y * b.height());
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(UmbrellaCanopy(b), canopyColour);

    // Ribs from the tip to the hem points, in the badge colour: they read as folds. Below about
    // 40 pixels they only blur the canopy.
    if (b.width() >= 40) {
        const double ribWidth = std::max(0.8, b.width() * 0.025);
        painter.setPen(QPen(ribColour, ribWidth, Qt::SolidLine, Qt::RoundCap));
        for (double x : {0.29, 0.71}) {
            QPainterPath rib;
            rib.moveTo(at(0.50, 0.14));
            rib.quadTo(at(x < 0.5 ? 0.33 : 0.67, 0.26), at(x, 0.52));
            painter.drawPath(rib);
        }
        // The middle fold lies over the shaft.
        painter.drawLine(at(0.50, 0.14), at(0.50, 0.46));
    }

    // The floor of 1.2 keeps the shaft visible in boxes narrower than about 17 pixels. It starts
    // at 0.50, above the hem point at 0.56, so no gap opens under the canopy.
    const double shaftWidth = std::max(1.2, b.width() * 0.07);
    painter.setPen(QPen(shaftColour, shaftWidth, Qt::SolidLine, Qt::RoundCap));
    QPainterPath shaft;
    shaft.moveTo(at(0.50, 0.50));
    shaft.lineTo(at(0.50, 0.80));
    shaft.cubicTo(at(0.50, 0.92), at(0.34, 0.92), at(0.34, 0.81));
    painter.drawPath(shaft);
    // Tip above the canopy.
    painter.drawLine(at(0.50, 0.12), at(0.50, 0.07));
    painter.restore();
}

QImage TitleBand()
{
    QImage canvas = Canvas(kWidth, kHeight);
    QPainter p(&canvas);

    // Light body under everything.
    p.fillRect(0, 0, kWidth, kHeight, Palette::kBody);

    // Grey band with a soft gradient and a hairline under it.
    QLinearGradient grey(0, kTitleBandHeight, 0, kGreyBandBottom);
    grey.setColorAt(0.0, Palette::kGreyBandTop);
    grey.setColorAt(1.0, Palette::kGreyBandBottom);
    // The band fills rows 40 to 95. The hairline then takes row 95, and a white line follows on
    // row 96, already in the body.
    p.fillRect(0, kTitleBandHeight, kWidth, kGreyBandBottom - kTitleBandHeight, grey);
    p.fillRect(0, kGreyBandBottom - 1, kWidth, 1, Palette::kLine);
    p.fillRect(0, kGreyBandBottom, kWidth, 1, QColor(255, 255, 255));

    // Red title band.
    QLinearGradient red(0, 0, 0, kTitleBandHeight);
    red.setColorAt(0.0, Palette::kBandTop);
    red.setColorAt(1.0, Palette::kBandBottom);
    p.fillRect(0, 0, kWidth, kTitleBandHeight, red);
    // A broad, very soft glow behind the logo lifts the left end of the band.
    QRadialGradient glow(QPointF(60, 8), 240);
    glow.setColorAt(0.0, QColor(255, 255, 255, 40));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    // The glow reaches x 300 (60 + 240), so a fill 400 wide holds all of it, and the fill height
    // keeps it off the grey band.
    p.fillRect(0, 0, 400, kTitleBandHeight, glow);
    p.fillRect(0, 0, kWidth, 1, Palette::kBandHighlight);
    p.fillRect(0, kTitleBandHeight - 1, kWidth, 1, Palette::kBandShadow);
    // Thin shadow the band casts on the grey band.
    QLinearGradient shadow(0, kTitleBandHeight, 0, kTitleBandHeight + 4);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 36));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    // Drawn after the grey band, it darkens rows 40 to 43 with falling strength.
    p.fillRect(0, kTitleBandHeight, kWidth, 4, shadow);
    return canvas;
}

void DrawBrand(QPainter& p)
{
    // 28 pixels from y 6 leave 6 above and below in the band of 40.
    DrawLogo(p, QRectF(12, 6, 28, 28), true);

    // The name ends before the version text, which the window writes at x 136 on the same
    // baseline, so together they read "Ombrelic Ver 1,0,0,5".
    const QFont font = Dotum(17, true);
    const QFontMetricsF metrics(font);
    const QString name = QStringLiteral("Ombrelic");
    const double x = 47;
    // The limit is 136 - 4 = 132, which leaves the name 85 pixels from x 47. A font with wider
    // letters raises an exception here instead of letting the two texts collide.
    if (x + metrics.horizontalAdvance(name) > kVersionText.left() - 4)
        throw std::runtime_error("program name does not fit before the version text");
    const double baseline = 25;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    // The dark translucent copy goes down first, one pixel lower, so the white name on top seems
    // to cast a shadow.
    p.setPen(QColor(120, 8, 14, 110));
    p.drawText(QPointF(x, baseline + 1), name);
    p.setPen(Qt::white);
    p.drawText(QPointF(x, baseline), name);
    p.restore();
}

void DrawTagline(QPainter& p)
{
    const QFont font = Dotum(12);
    const QString line = QString::fromUtf8("이미지 수집   ·   메타태그 삭제   ·   이미지 변경");
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    // A white copy one pixel right and down, under the grey text, makes the line look engraved.
    p.setPen(QColor(255, 255, 255));
    p.drawText(QPointF(17, 73), line);
    p.setPen(QColor(112, 119, 128));
    p.drawText(QPointF(16, 72), line);
    p.restore();
}

void DrawPaneShadow(QPainter& p)
{
    // The pages sit in the tab control below its tab row; a faint shadow frames that pane.
    const QRectF pane(kTabControl.left(), kTabControl.top() + kTabRowHeight - 1,
                      kTabControl.width(), kTabControl.height() - kTabRowHeight + 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Alpha falls 14, 11, 8, 5 from the inner ring to the outer one. Every ring is also moved down
    // by one pixel, so the shadow reaches further below the pane than above it.
    for (int i = 1; i <= 4; ++i) {
        QPainterPath ring;
        ring.addRoundedRect(pane.adjusted(-i, -i + 1, i, i + 1), 3 + i, 3 + i);
        p.setPen(QPen(QColor(40, 50, 60, 14 - 3 * (i - 1)), 1.0));
        p.drawPath(ring);
    }
    p.restore();
}

void DrawWindowBorder(QImage& image)
{
    for (int x = 0; x < kWidth; ++x) {
        SetLogicalPixel(image, x, 0, Palette::kBandShadow);
        SetLogicalPixel(image, x, kHeight - 1, QColor(168, 174, 182));
    }
    for (int y = 0; y < kHeight; ++y) {
        const QColor edge = y < kTitleBandHeight ? Palette::kBandShadow : QColor(168, 174, 182);
        SetLogicalPixel(image, 0, y, edge);
        SetLogicalPixel(image, kWidth - 1, y, edge);
    }
}

} // namespace

void DrawLogo(QPainter& painter, const QRectF& box, bool onRed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (onRed) {
        // White round badge with a red umbrella, a light ring around it.
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
        painter.setBrush(Qt::white);
        // The half-pixel inset keeps the ring, one pixel wide, inside the box.
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        // The insets add up to 0.26 both ways, so a square box stays square: 28 gives 20.72, too
        // small for the ribs.
        const QRectF inner = box.adjusted(box.width() * 0.13, box.height() * 0.12,
                                          -box.width() * 0.13, -box.height() * 0.14);
        DrawUmbrella(painter, inner, Palette::kBandBottom, QColor(255, 255, 255, 150),
                     Palette::kBandBottom);
    } else {
        // Here the caller supplies the red ground, and the umbrella takes the whole box.
        DrawUmbrella(painter, box, Qt::white, QColor(214, 40, 48, 170), Qt::white);
    }
    painter.restore();
}

QImage MainWindowBackground()
{
    QImage canvas = TitleBand();
    {
        // The inner scope ends the painter before the canvas is converted.
        QPainter p(&canvas);
        DrawBrand(p);
        DrawTagline(p);
        DrawPaneShadow(p);
    }
    QImage image = ToOpaque(canvas, Palette::kBody);
    DrawWindowBorder(image);
    return image;
}

QImage CaptionButtonStrip(const QImage& background, bool close)
{
    const int s = kCaptionButtonSize;
    const QPoint origin = close ? kCloseButton : kMinimiseButton;
    const QImage under = background.copy(DeviceRect(origin.x(), origin.y(), s, s));
    QImage strip = Blank(s * 5, s, QImage::Format_RGB888);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame < 5; ++frame) {
        const double x0 = frame * s;
        p.drawImage(QPointF(x0, 0), under);
        const QRectF face(x0 + 0.5, 0.5, s - 1, s - 1);
        QColor glyph = Qt::white;
        double shift = 0;
        switch (frame) {
        case 1: // hover: a light plate
            p.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
            p.setBrush(QColor(255, 255, 255, close ? 60 : 48));
            p.drawRoundedRect(face, 3, 3);
            break;
        case 2: // pressed: a dark, sunken plate
            p.setPen(QPen(QColor(90, 0, 6, 160), 1.0));
            p.setBrush(QColor(70, 0, 4, 80));
            p.drawRoundedRect(face, 3, 3);
            shift = 1;
            break;
        case 3: // checked: outlined plate
            p.setPen(QPen(QColor(255, 255, 255, 190), 1.0));
            p.setBrush(QColor(255, 255, 255, 24));
            p.drawRoundedRect(face, 3, 3);
            break;
        case 4: // disabled: faded glyph
            glyph = QColor(255, 255, 255, 95);
            break;
        default:
            break;
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(glyph, close ? 1.8 : 2.0, Qt::SolidLine, close ? Qt::RoundCap : Qt::FlatCap));
        if (close) {
            p.drawLine(QPointF(x0 + 6 + shift, 6 + shift), QPointF(x0 + 14 + shift, 14 + shift));
            p.drawLine(QPointF(x0 + 14 + shift, 6 + shift), QPointF(x0 + 6 + shift, 14 + shift));
        } else {
            p.drawLine(QPointF(x0 + 5.5 + shift, 14 + shift),
                       QPointF(x0 + 14.5 + shift, 14 + shift));
        }
    }
    return strip;
}

QImage ProgramIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Measures are fractions of the size, so the proportions hold at each size.
    const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    QLinearGradient red(tile.topLeft(), tile.bottomLeft());
    red.setColorAt(0.0, QColor(232, 70, 74));
    red.setColorAt(1.0, QColor(176, 20, 30));
    QPainterPath shape;
    shape.addRoundedRect(tile, s * 0.2, s * 0.2);
    p.fillPath(shape, red);
    // Gloss on the upper half.
    QLinearGradient gloss(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 60));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    // The gradient is fully transparent from the middle of the tile down, so filling the whole
    // shape still lightens just the upper half.
    p.fillPath(shape, gloss);
    // The outline grows with the size, 2 pixels at 256, but never drops below 1.
    p.setPen(QPen(QColor(120, 8, 14, 140), std::max(1.0, s / 128)));
    p.drawPath(shape);
    // The logo box is 0.94 - 0.28 = 0.66 of the size wide. At 64 that is 42.24 and the ribs are
    // drawn; at 48 it is 31.68 and they are left out.
    DrawLogo(p, tile.adjusted(s * 0.14, s * 0.12, -s * 0.14, -s * 0.10), false);
    p.end();
    // Painting is done in the premultiplied format; the result is handed out with plain alpha.
    return icon.convertToFormat(QImage::Format_ARGB32);
}

} // namespace OmbrelicResGen
