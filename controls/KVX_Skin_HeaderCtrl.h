#pragma once

#include <QFont>
#include <QHeaderView>
#include <QPixmap>

#include "controls/ControlLooks.h"
#include "controls/KVX_Bitmap.h"

namespace KVX::KVX_Control
{

// The column header of KVX_ListCtrlEx: 30 pixels high whatever its font, painted from three
// strips (left edge of the first column, background and column face, right edge of every
// column) with centred 9-point titles that end in an ellipsis when they do not fit. A double
// click on a divider does nothing. Strips that are missing are replaced by built-in ones of the
// same layout, so the header keeps its look.
class KVX_Skin_HeaderCtrl : public QHeaderView
{
    Q_OBJECT

  public:
    static constexpr int kHeight = ControlLooks::kHeader.height;

    explicit KVX_Skin_HeaderCtrl(QWidget* parent = nullptr);
    ~KVX_Skin_HeaderCtrl() override;

    QSize sizeHint() const override;

    // Loads the three strips from the bitmap resources 20002, 20003 and 20004 (or the given
    // ones); a resource that is missing leaves its strip empty.
    void LoadSkin();
    void LoadSkin(int firstId, int backId, int dividerId);
    // Other strips; a null pixmap leaves its strip empty.
    void SetStrips(const QPixmap& first, const QPixmap& back, const QPixmap& divider);
    const KVX_Bitmap& GetFirstStrip() const { return m_bmpFirst; }
    const KVX_Bitmap& GetBackStrip() const { return m_bmpBack; }
    const KVX_Bitmap& GetDividerStrip() const { return m_bmpDivider; }

    // true: the usual resize cursor over dividers; false: the cursor stays as it is.
    bool IsResizeCursorAllowed() const { return m_bAllowResizeCursor; }
    void SetResizeCursorAllowed(bool allowed) { m_bAllowResizeCursor = allowed; }

    // The header's own font; titles are painted in 9 points regardless.
    const QFont& GetHeaderFont() const { return m_font; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // The strips as drawn: each one, or its built-in stand-in.
    void UpdateDrawnStrips();
    const QFont& TitleFont();

    KVX_Bitmap m_bmpFirst;   // left edge of the first column
    KVX_Bitmap m_bmpBack;    // background and column face
    KVX_Bitmap m_bmpDivider; // right edge of every column
    QPixmap m_drawnFirst;
    QPixmap m_drawnBack;
    QPixmap m_drawnDivider;
    bool m_bAllowResizeCursor = true;
    QFont m_font;
    QFont m_titleFont;
    int m_titleFontDpi = 0; // the screen resolution m_titleFont was made for
};

} // namespace KVX::KVX_Control
