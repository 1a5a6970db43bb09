#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

namespace OmbrelicResGen
{

// Where the main window's code puts things over its background picture (pixels).
namespace MainWindowLayout
{
inline constexpr int kWidth = 949;
inline constexpr int kHeight = 688;
inline constexpr int kTitleBandHeight = 40; // centred on the caption buttons (y 10..30)
inline constexpr int kGreyBandBottom = 96;
inline const QRect kVersionText{136, 15, 80, 10}; // "Ver ..." written by the window
inline const QPoint kMinimiseButton{895, 10};
inline const QPoint kCloseButton{918, 10};
inline constexpr int kCaptionButtonSize = 20;
inline const QRect kTabControl{12, 114, 924, 562}; // template rectangle of the tab control
inline constexpr int kTabRowHeight = 24;
} // namespace MainWindowLayout

// The main window background: red title band with logo and name, grey band, light body.
QImage MainWindowBackground();

// Caption button strips (five 20 x 20 frames: normal, hover, pressed, checked, disabled). Each
// frame carries the title band exactly as it lies under the button, so the plain copy blends in.
QImage CaptionButtonStrip(const QImage& background, bool close);

// The program mark (umbrella in a badge) drawn into a square box; used by the band and the icon.
void DrawLogo(QPainter& painter, const QRectF& box, bool onRed);

// The program icon at that size, with an alpha channel.
QImage ProgramIcon(int size);

} // namespace OmbrelicResGen
