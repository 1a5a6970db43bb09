/*
 * A widget that hands its bitmap to a CDIBSectionLite and paints it scaled. SetImage and Clear
 * change the held bitmap and then request a repaint, and paintEvent works out the target from the
 * sizes at that moment, so a resize needs no stored layout.
 */
#include "CPreViewWnd.h"

#include <QPainter>

CPreViewWnd::CPreViewWnd(QWidget* parent) : QWidget(parent)
{
    // The paint covers every pixel, white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPreViewWnd::~CPreViewWnd() = default;

bool CPreViewWnd::SetImage(const BITMAPINFO* info, const void* bits)
{
    const bool set = m_dib.SetImage(info, bits);
    // Also after a failure: the box then holds nothing and should not go on showing the
    // previous image.
    update();
    return set;
}

void CPreViewWnd::Clear()
{
    m_dib.Clear();
    update();
}

// Both widths are divisors and must not be 0; paintEvent leaves before this call when no image is
// held. A 200 x 100 image in a 240 x 180 box has ratio 0.5 against 0.75, so it fills the width and
// is drawn 240 x 120 at (0, 30).
QRect CPreViewWnd::FitRect(int boxWidth, int boxHeight, int imageWidth, int imageHeight)
{
    const float ratio = static_cast<float>(imageHeight) / static_cast<float>(imageWidth);
    const float boxRatio = static_cast<float>(boxHeight) / static_cast<float>(boxWidth);
    if (ratio > boxRatio) {
        const int width = static_cast<int>(static_cast<float>(boxHeight) / ratio);
        return QRect((boxWidth - width) / 2, 0, width, boxHeight);
    }
    const int height = static_cast<int>(static_cast<float>(boxWidth) * ratio);
    return QRect(0, (boxHeight - height) / 2, boxWidth, height);
}

void CPreViewWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_dib.IsEmpty())
        return;
    const QRect target = FitRect(width(), height(), m_dib.Width(), m_dib.Height());
    m_dib.DrawStretched(painter, target.x(), target.y(), target.width(), target.height());
}
