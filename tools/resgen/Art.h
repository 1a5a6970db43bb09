#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace OmbrelicResGen
{

// One palette for every bitmap, so the pages, the window and the controls read as one product.
namespace Palette
{
inline const QColor kMagenta{255, 0, 255}; // transparent key of the strips
inline const QColor kPage{255, 255, 255};  // page background behind the buttons
inline const QColor kBandTop{220, 52, 58};
inline const QColor kBandBottom{181, 24, 32};
inline const QColor kBandHighlight{236, 104, 108};
inline const QColor kBandShadow{132, 12, 18};
inline const QColor kGreyBandTop{238, 240, 243};
inline const QColor kGreyBandBottom{226, 229, 233};
inline const QColor kBody{245, 246, 248};
inline const QColor kLine{204, 209, 215};
inline const QColor kSteel{48, 95, 140};   // group box border
inline const QColor kAccent{19, 148, 198}; // list selection
inline const QColor kHeaderTop{0, 203, 255};
inline const QColor kHeaderDivider{215, 215, 215};
inline const QColor kText{51, 51, 51};
inline const QColor kTextPressed{24, 44, 66};
inline const QColor kTextDisabled{150, 156, 162};
} // namespace Palette

// The face of the program's texts; the generator stops when it is not installed, so no bitmap is
// ever drawn with a stand-in font.
QFont Dotum(int pixelSize, bool bold = false);
bool DotumAvailable();

// Pixels per logical pixel of the pictures being drawn: 1 for the plain set, 2 for the @2x set.
// Every drawing works in logical pixels; the images it makes carry the scale as their device
// pixel ratio, so painters on them draw at the full resolution.
int Scale();
void SetScale(int scale);

// An image of that logical size in device pixels of the current scale (contents undefined).
QImage Blank(int width, int height, QImage::Format format);

// A fresh transparent canvas for anti-aliased drawing.
QImage Canvas(int width, int height);

// One logical pixel of an image made by Blank or Canvas: a block of Scale() x Scale() pixels.
void SetLogicalPixel(QImage& image, int x, int y, const QColor& colour);

// A logical rectangle of an image made at the current scale, in its device pixels (what
// QPainter::drawImage and QImage::copy take as their source).
QRect DeviceRect(int x, int y, int width, int height);

// 24-bit results. Opaque: the canvas composed over a background colour. Keyed: pixels the drawing
// left (nearly) untouched become magenta; the others are composed over the colour the strip will
// be seen on, so edges stay smooth without a pink fringe.
QImage ToOpaque(const QImage& canvas, const QColor& background);
QImage ToKeyed(const QImage& canvas, const QColor& seenOn);

QColor Mix(const QColor& a, const QColor& b, double t);

// Text centred in a box, the way the buttons show their labels.
void DrawCentredText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour);

} // namespace OmbrelicResGen
