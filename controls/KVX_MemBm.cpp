#include "controls/KVX_MemBm.h"

#include "controls/PixmapSource.h"

namespace KVX::KVX_Draw
{

KVX_MemBm::~KVX_MemBm()
{
    Release();
}

bool KVX_MemBm::Create(const QPixmap& bitmap)
{
    if (m_bCreated)
        return true;
    if (bitmap.isNull())
        return false;
    m_hBitmap = bitmap;
    // The logical size: a strip for a denser screen slices into the same frames.
    const QSize size = LogicalSize(bitmap);
    m_nWidth = size.width();
    m_nHeight = size.height();
    m_nPlanes = 1;
    m_nBitsPixel = bitmap.depth();
    m_bCreated = true;
    return true;
}

void KVX_MemBm::Release()
{
    m_hBitmap = QPixmap();
    m_nWidth = 0;
    m_nHeight = 0;
    m_nPlanes = 0;
    m_nBitsPixel = 0;
    m_bCreated = false;
}

} // namespace KVX::KVX_Draw
