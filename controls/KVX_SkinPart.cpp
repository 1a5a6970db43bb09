/*
 * Cuts one frame out of a strip and stretches it into a destination rectangle. The strip and frame
 * count come first, then CalcFrameSize or SetFrame, then SetDestRect; Draw combines the results
 * and changes none of them.
 */
#include "controls/KVX_SkinPart.h"

#include <algorithm>

#include <QPainter>

#include "controls/PixmapSource.h"

namespace KVX::KVX_Control
{

HRESULT KVX_SkinPart::CalcFrameSize()
{
    if (m_nFrameCount <= 0)
        return E_FAIL;
    m_rcFrame = QRect(0, 0, m_bmp.GetWidth() / m_nFrameCount, m_bmp.GetHeight());
    return S_OK;
}

void KVX_SkinPart::SetDestRect(int x, int y, int width, int height)
{
    m_rcDest = QRect(x, y, width, height);
}

QRect KVX_SkinPart::GetFrameRect(int frame, bool horizontal) const
{
    // Frame 7 of 4 becomes frame 3. The inner max keeps the upper bound at 0 when no count is set,
    // as std::clamp needs bounds in order.
    frame = std::clamp(frame, 0, std::max(0, m_nFrameCount - 1));
    const int fw = m_rcFrame.width();
    const int fh = m_rcFrame.height();
    const int x = horizontal ? frame * fw : 0;
    const int y = horizontal ? 0 : frame * fh;
    const int w = std::min(fw, m_bmp.GetWidth());
    const int h = std::min(fh, m_bmp.GetHeight());
    return QRect(x, y, w, h);
}

HRESULT KVX_SkinPart::Draw(QPainter* dc, int frame, bool horizontal, bool transparent)
{
    if (dc == nullptr)
        return E_INVALIDARG;
    if (m_bmp.IsNull())
        return E_FAIL;
    const QSize size = m_bmp.GetSize();
    if (size.width() <= 0 || size.height() <= 0)
        return S_OK;
    // A frame rectangle set by hand may still reach past the strip: only its inside is drawn.
    const QRect source = GetFrameRect(frame, horizontal) & QRect(QPoint(0, 0), size);
    // An empty source must not reach QPainter, which would take it as the rest of the pixmap. A
    // negative destination, such as width -5, counts as nothing to draw, not as an error.
    if (source.isEmpty() || m_rcDest.width() < 0 || m_rcDest.height() < 0)
        return S_OK;

    const QPixmap& pixmap = transparent ? m_bmp.GetTransparentPixmap() : m_bmp.GetPixmap();
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, false);
    dc->drawPixmap(m_rcDest, pixmap, KVX_Draw::DeviceSource(pixmap, source));
    dc->restore();
    return S_OK;
}

} // namespace KVX::KVX_Control
