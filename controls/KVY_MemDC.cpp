#include "controls/KVY_MemDC.h"

#include <QPaintDevice>

namespace KVX::KVX_Draw
{

namespace
{

qreal TargetRatio(const QPainter* dc)
{
    return dc && dc->device() ? dc->device()->devicePixelRatio() : 1.0;
}

} // namespace

KVY_MemDC::KVY_MemDC(QPainter* pDC, const QRect& rect) : m_pDC(pDC), m_rect(rect.normalized())
{
    const qreal ratio = TargetRatio(pDC);
    // An empty area still gets a (one-pixel) bitmap, so drawing calls have somewhere to go;
    // nothing is copied back for it.
    const QSize size = m_rect.isEmpty() ? QSize(1, 1) : m_rect.size() * ratio;
    m_pBitmap = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    m_pBitmap->setDevicePixelRatio(ratio);
    m_pBitmap->fill(Qt::transparent);
    begin(m_pBitmap.get());
    translate(-m_rect.topLeft());
}

KVY_MemDC::~KVY_MemDC()
{
    end();
    if (m_pDC && m_pDC->isActive() && !m_rect.isEmpty())
        m_pDC->drawImage(m_rect.topLeft(), *m_pBitmap);
}

} // namespace KVX::KVX_Draw
