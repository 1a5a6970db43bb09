#pragma once

#include <QFont>
#include <QHeaderView>
#include <QPixmap>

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
    static constexpr int kHeight = 30;

    explicit KVX_Skin_HeaderCtrl(QWidget* parent = nullptr);
    ~KVX_Skin_HeaderCtrl() override;

    QSize sizeHint() const override;

    // Loads the three strips from the bitmap resources 20002, 20003 and 20004.
    void LoadSkin();

    KVX_Bitmap m_bmpFirst;   // left edge of the first column
    KVX_Bitmap m_bmpBack;    // background and column face
    KVX_Bitmap m_bmpDivider; // right edge of every column
    // true: the usual resize cursor over dividers; false: the cursor stays as it is.
    bool m_bAllowResizeCursor = true;
    QFont m_font; // the header's own font; titles are painted in 9 points regardless

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QFont TitleFont() const;
};

} // namespace KVX::KVX_Control
