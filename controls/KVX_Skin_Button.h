#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QRect>

#include "controls/HoverTracker.h"
#include "controls/KVX_Result.h"
#include "controls/KVX_SkinPart.h"

namespace KVX::KVX_Control
{

// A button composed at run time from a left cap, a stretched middle and a right cap (five
// frames each: normal, hover, pressed, checked, disabled) with its caption drawn centred. Its
// width follows the caption: caps + 0.8 x the caption's width on the application font (at
// least the middle's frame). It always sits at y 481 of its parent. A double click acts as two
// clicks.
//
// Use: LoadSkin(); set m_bTransparent, m_crText, m_strCaption; Create(id, x, parent).
class KVX_Skin_Button : public QAbstractButton
{
    Q_OBJECT

  public:
    explicit KVX_Skin_Button(QWidget* parent = nullptr);
    ~KVX_Skin_Button() override;

    // Skin set 0: middle 159, caps 160 and 161, five frames each.
    void LoadSkin();
    // Part rectangles and m_rcWindow from the caption and the parts.
    void CalcLayout();
    // Makes the button a child of parent at (x, 481) with objectName = id and shows it.
    // E_FAIL without a middle bitmap or without a parent.
    HRESULT Create(int controlId, int x, QWidget* parent);

    void PreSubclassWindow();

    QSize sizeHint() const override;

    KVX_SkinPart m_bmpMiddle;
    KVX_SkinPart m_bmpLeft;
    KVX_SkinPart m_bmpRight;
    int m_nX = 0;
    int m_nY = 0;
    QRect m_rcWindow;
    QString m_strCaption;
    int m_nSkin = 0;
    bool m_bHorizontal = true;
    bool m_bTransparent = false;
    QColor m_crTransparent = QColor(0, 0, 0);
    int m_nState = 0;
    bool m_bChecked = false;
    bool m_bHover = false;
    QFont m_lfFont;
    QColor m_crText = QColor(57, 57, 57);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

  private:
    HoverTracker m_hover;
    bool m_bMouseHeld = false;
};

} // namespace KVX::KVX_Control
