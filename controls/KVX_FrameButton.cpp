#include "controls/KVX_FrameButton.h"

#include <QBitmap>
#include <QPainter>

#include "controls/FrameChoice.h"
#include "controls/KVX_Bitmap.h"

namespace KVX::KVX_Control
{

KVX_FrameButton::KVX_FrameButton(QWidget* parent) : QAbstractButton(parent) {}

KVX_FrameButton::~KVX_FrameButton() = default;

bool KVX_FrameButton::SetBitmap(const QPixmap& bitmap)
{
    m_pStrip.reset();
    auto strip = std::make_unique<KVX::KVX_Draw::KVX_MemBm>();
    if (!strip->Create(bitmap))
        return false;
    m_pStrip = std::move(strip);

    const int frames = FramesOfStyle(m_nStyle);
    const int width = m_bHorizontal ? m_pStrip->m_nWidth / frames : m_pStrip->m_nWidth;
    const int height = m_bHorizontal ? m_pStrip->m_nHeight : m_pStrip->m_nHeight / frames;
    m_rcFrame = QRect(0, 0, width, height);
    updateGeometry();
    FitToFrame();
    update();
    return true;
}

bool KVX_FrameButton::SetBitmap(int resourceId)
{
    return SetBitmap(QPixmap(KVX_Bitmap::ResourcePath(resourceId)));
}

void KVX_FrameButton::PreSubclassWindow()
{
    if (!isEnabled())
        hide();
}

QSize KVX_FrameButton::sizeHint() const
{
    return m_rcFrame.isEmpty() ? QSize(0, 0) : m_rcFrame.size();
}

QRect KVX_FrameButton::FrameSource(int frame) const
{
    const int fw = m_rcFrame.width();
    const int fh = m_rcFrame.height();
    QRect source = m_bHorizontal ? QRect(frame * fw, 0, fw, fh) : QRect(0, frame * fh, fw, fh);
    if (m_pStrip)
        source &= QRect(0, 0, m_pStrip->m_nWidth, m_pStrip->m_nHeight);
    return source;
}

bool KVX_FrameButton::DrawFrame(QPainter& painter, int frame) const
{
    if (!m_pStrip)
        return false;
    const QRect source = FrameSource(frame);
    if (source.isEmpty())
        return true;
    const QPixmap& strip = m_pStrip->GetBitmap();
    if (m_nDrawMode == 1) {
        QPixmap slice = strip.copy(source);
        slice.setMask(slice.createMaskFromColor(m_crTransparent, Qt::MaskInColor));
        painter.drawPixmap(0, 0, slice);
    } else {
        painter.drawPixmap(QPoint(0, 0), strip, source);
    }
    return true;
}

void KVX_FrameButton::FitToFrame()
{
    if (m_pStrip && !m_rcFrame.isEmpty() && size() != m_rcFrame.size())
        resize(m_rcFrame.size());
}

} // namespace KVX::KVX_Control
