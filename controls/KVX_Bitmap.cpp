#include "controls/KVX_Bitmap.h"

#include <QBitmap>

namespace KVX::KVX_Control
{

KVX_Bitmap::KVX_Bitmap(const QPixmap& pixmap)
{
    Attach(pixmap);
}

KVX_Bitmap::~KVX_Bitmap() = default;

QString KVX_Bitmap::ResourcePath(int resourceId)
{
    return QStringLiteral(":/bitmaps/%1.png").arg(resourceId);
}

bool KVX_Bitmap::LoadBitmap(int resourceId)
{
    return Attach(QPixmap(ResourcePath(resourceId)));
}

bool KVX_Bitmap::Attach(const QPixmap& pixmap)
{
    DeleteObject();
    m_pixmap = pixmap;
    return !m_pixmap.isNull();
}

void KVX_Bitmap::DeleteObject()
{
    m_pixmap = QPixmap();
    m_transparent = QPixmap();
    m_transparentKey = QColor();
    m_nWidth = 0;
    m_nHeight = 0;
}

void KVX_Bitmap::ReadSize()
{
    if (m_nWidth == 0 && m_nHeight == 0 && !m_pixmap.isNull()) {
        m_nWidth = m_pixmap.width();
        m_nHeight = m_pixmap.height();
    }
}

int KVX_Bitmap::GetWidth()
{
    ReadSize();
    return m_nWidth;
}

int KVX_Bitmap::GetHeight()
{
    ReadSize();
    return m_nHeight;
}

QSize KVX_Bitmap::GetSize()
{
    ReadSize();
    return {m_nWidth, m_nHeight};
}

const QPixmap& KVX_Bitmap::GetTransparentPixmap()
{
    if (m_pixmap.isNull())
        return m_pixmap;
    if (m_transparent.isNull() || m_transparentKey != m_crTransparent) {
        m_transparent = m_pixmap;
        m_transparent.setMask(m_pixmap.createMaskFromColor(m_crTransparent, Qt::MaskInColor));
        m_transparentKey = m_crTransparent;
    }
    return m_transparent;
}

} // namespace KVX::KVX_Control
