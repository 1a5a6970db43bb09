/*
 * Draws a button from one strip of equal frames. SetBitmap derives the frame rectangle m_rcFrame
 * from the strip and resizes the button to it; when painting, DrawFrame asks FrameSource where a
 * frame lies and copies it, and DrawCaption puts the text over it. In draw mode 1 the pixels come
 * from m_keyedStrip, a second copy that UpdateKeyedStrip rebuilds when the strip, the mode or the
 * key colour changes. Style and direction belong before SetBitmap, since a later change repaints
 * without measuring the frame again.
 */
#include "controls/KVX_FrameButton.h"

#include <QBitmap>
#include <QPainter>

#include "controls/FrameChoice.h"
#include "controls/KVX_Bitmap.h"
#include "controls/PixmapSource.h"
#include "controls/SetIfChanged.h"
#include "res/ResourceLoader.h"

namespace KVX::KVX_Control
{

KVX_FrameButton::KVX_FrameButton(const ControlLooks::FrameButtonLook& look, QWidget* parent)
    : KVX_SkinnedButton(parent), m_look(look), m_crTransparent(look.transparent),
      m_bHorizontal(look.horizontal), m_nStyle(look.style)
{
}

KVX_FrameButton::~KVX_FrameButton() = default;

bool KVX_FrameButton::SetBitmap(const QPixmap& bitmap)
{
    ReleaseStrip();
    // Each strip needs a new object, because KVX_MemBm::Create ignores its argument once it holds
    // a bitmap.
    auto strip = std::make_unique<KVX::KVX_Draw::KVX_MemBm>();
    if (!strip->Create(bitmap))
        return false;
    m_pStrip = std::move(strip);
    UpdateKeyedStrip();

    const int frames = FramesOfStyle(m_nStyle);
    // Integer division drops a remainder: a strip 100 wide with 3 frames gives frames 33 wide, and
    // its last column is not shown.
    const int width = m_bHorizontal ? m_pStrip->GetWidth() / frames : m_pStrip->GetWidth();
    const int height = m_bHorizontal ? m_pStrip->GetHeight() : m_pStrip->GetHeight() / frames;
    m_rcFrame = QRect(0, 0, width, height);
    updateGeometry();
    FitToFrame();
    update();
    return true;
}

bool KVX_FrameButton::SetBitmap(int resourceId)
{
    return SetBitmap(Ombrelic::LoadBitmapResource(resourceId));
}

QSize KVX_FrameButton::sizeHint() const
{
    return m_rcFrame.isEmpty() ? QSize(0, 0) : m_rcFrame.size();
}

void KVX_FrameButton::SetStyle(int style)
{
    if (SetIfChanged(m_nStyle, style))
        update();
}

void KVX_FrameButton::SetHorizontal(bool horizontal)
{
    if (SetIfChanged(m_bHorizontal, horizontal))
        update();
}

void KVX_FrameButton::SetDrawMode(int mode)
{
    if (!SetIfChanged(m_nDrawMode, mode))
        return;
    UpdateKeyedStrip();
    update();
}

void KVX_FrameButton::SetTransparentColor(const QColor& colour)
{
    if (!SetIfChanged(m_crTransparent, colour))
        return;
    UpdateKeyedStrip();
    update();
}

QRect KVX_FrameButton::FrameSource(int frame) const
{
    const int fw = m_rcFrame.width();
    const int fh = m_rcFrame.height();
    QRect source = m_bHorizontal ? QRect(frame * fw, 0, fw, fh) : QRect(0, frame * fh, fw, fh);
    if (m_pStrip)
        source &= QRect(QPoint(0, 0), m_pStrip->GetSize());
    return source;
}

bool KVX_FrameButton::DrawFrame(QPainter& painter, int frame) const
{
    if (!m_pStrip)
        return false;
    const QRect source = FrameSource(frame);
    // A frame past the strip is cut to nothing: with frames 60 wide in a strip of 240, frame 4
    // would start at 240. It must stop here, because QPainter takes an empty source as the rest of
    // the pixmap.
    if (source.isEmpty())
        return true;
    const QPixmap& strip = m_nDrawMode == 1 ? m_keyedStrip : m_pStrip->GetBitmap();
    painter.drawPixmap(QRect(QPoint(0, 0), source.size()), strip,
                       KVX::KVX_Draw::DeviceSource(strip, source));
    return true;
}

void KVX_FrameButton::DrawCaption(QPainter& painter, const QRect& box, int flags) const
{
    const QString caption = GetCaption();
    if (caption.isEmpty())
        return;
    painter.setPen(isEnabled() ? m_look.caption : m_look.disabledCaption);
    painter.drawText(box, flags | Qt::TextSingleLine, caption);
}

void KVX_FrameButton::FitToFrame()
{
    if (m_pStrip && !m_rcFrame.isEmpty() && size() != m_rcFrame.size())
        resize(m_rcFrame.size());
}

void KVX_FrameButton::ReleaseStrip()
{
    m_pStrip.reset();
    m_keyedStrip = QPixmap();
}

void KVX_FrameButton::UpdateKeyedStrip()
{
    if (!m_pStrip || m_nDrawMode != 1) {
        m_keyedStrip = QPixmap();
        return;
    }
    const QPixmap& strip = m_pStrip->GetBitmap();
    // The mask is set on this copy alone, so the strip keeps its pixels for the other draw modes.
    m_keyedStrip = strip;
    m_keyedStrip.setMask(strip.createMaskFromColor(m_crTransparent, Qt::MaskInColor));
}

} // namespace KVX::KVX_Control
