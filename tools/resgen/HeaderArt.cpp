#include "HeaderArt.h"

#include "Art.h"

namespace OmbrelicResGen
{

namespace
{

constexpr int kHeight = 24;

// Near-white face: white at the top, a touch of grey-blue towards the bottom, a hairline under it.
QColor FaceAt(int y)
{
    if (y == 0)
        return Palette::kHeaderTop;
    if (y == kHeight - 1)
        return QColor(221, 226, 231);
    // Row 1 gives 0 / 21 and row 22 gives 21 / 21, so the blend spans just the rows between the
    // two lines.
    return Mix(QColor(255, 255, 255), QColor(238, 242, 246), (y - 1) / double(kHeight - 3));
}

} // namespace

QImage HeaderFirstStrip()
{
    QImage strip = Blank(1, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y)
        SetLogicalPixel(strip, 0, y,
                        y == 0 || y == kHeight - 1 ? FaceAt(y) : QColor(255, 255, 255));
    return strip;
}

QImage HeaderBackStrip()
{
    QImage strip = Blank(1, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y)
        SetLogicalPixel(strip, 0, y, FaceAt(y));
    return strip;
}

QImage HeaderDividerStrip()
{
    QImage strip = Blank(2, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y) {
        const bool edge = y == 0 || y == kHeight - 1;
        SetLogicalPixel(strip, 0, y, edge ? FaceAt(y) : QColor(255, 255, 255));
        SetLogicalPixel(strip, 1, y, y == 0 ? Palette::kHeaderTop : Palette::kHeaderDivider);
    }
    return strip;
}

} // namespace OmbrelicResGen
