#pragma once

#include <QColor>
#include <QPixmap>

namespace KVX::KVX_Control
{

// A bitmap resource with its size and the colour that is drawn as transparent. The buttons,
// the skin parts and the list header keep their strips in it.
//
// Resources are the embedded PNG files ":/bitmaps/<id>.png". A holder without a bitmap (a
// missing resource, a null pixmap) reports IsNull() and sizes of 0; users draw nothing then.
class KVX_Bitmap
{
  public:
    KVX_Bitmap();
    explicit KVX_Bitmap(const QPixmap& pixmap);
    virtual ~KVX_Bitmap();

    KVX_Bitmap(const KVX_Bitmap&) = default;
    KVX_Bitmap& operator=(const KVX_Bitmap&) = default;

    // Loads the embedded bitmap of a resource id. False (and no bitmap) when it is missing.
    bool LoadBitmap(int resourceId);
    // Takes a copy of a pixmap (pixmaps share their data, so this is cheap). False when null.
    bool Attach(const QPixmap& pixmap);
    // Drops the bitmap; the sizes go back to 0.
    void DeleteObject();

    bool IsNull() const { return m_pixmap.isNull(); }
    const QPixmap& GetPixmap() const { return m_pixmap; }

    // Size of the bitmap (0 without a bitmap).
    // Logical size (a strip for a denser screen has more pixels in the same size).
    int GetWidth() const { return GetSize().width(); }
    int GetHeight() const { return GetSize().height(); }
    QSize GetSize() const { return m_pixmap.deviceIndependentSize().toSize(); }

    // The colour drawn as transparent, RGB(255, 0, 255) unless set.
    QColor GetTransparentColor() const { return m_crTransparent; }
    void SetTransparentColor(const QColor& colour);

    // The bitmap with every transparent-colour pixel made transparent (through a mask made from
    // that colour). Worked out once per colour and kept.
    const QPixmap& GetTransparentPixmap();

    // Resource path of a bitmap id: ":/bitmaps/145.png".
    static QString ResourcePath(int resourceId);

  private:
    QPixmap m_pixmap;
    QColor m_crTransparent;
    QPixmap m_transparent;
    QColor m_transparentKey;
};

} // namespace KVX::KVX_Control
