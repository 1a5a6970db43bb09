#include "controls/KVX_Bitmap.h"

#include <QBitmap>

#include "controls/ControlLooks.h"
#include "res/ResourceLoader.h"

namespace KVX::KVX_Control
{

KVX_Bitmap::KVX_Bitmap() : m_crTransparent(ControlLooks::kStripKey) {}

KVX_Bitmap::KVX_Bitmap(const QPixmap& pixmap) : KVX_Bitmap()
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
    return Attach(Ombrelic::LoadBitmapResource(resourceId));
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
}

void KVX_Bitmap::SetTransparentColor(const QColor& colour)
{
    m_crTransparent = colour;
}

const QPixmap& KVX_Bitmap::GetTransparentPixmap()
{
    if (m_pixmap.isNull())
        return m_pixmap;
    if (m_transparent.isNull() || m_transparentKey != m_crTransparent) {
        m_transparent = m_pixmap;
        // The mask is made from m_pixmap, which stays unmasked, so a later key colour starts again
        // from the full picture.
        m_transparent.setMask(m_pixmap.createMaskFromColor(m_crTransparent, Qt::MaskInColor));
        m_transparentKey = m_crTransparent;
    }
    return m_transparent;
}

} // namespace KVX::KVX_Control
