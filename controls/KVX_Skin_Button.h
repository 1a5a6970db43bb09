#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>

#include "controls/HoverTracker.h"
#include "controls/KVX_Result.h"
#include "controls/KVX_SkinPart.h"
#include "controls/KVX_SkinnedButton.h"

namespace KVX::KVX_Control
{

// A button composed at run time from a left cap, a stretched middle and a right cap (five
// frames each: normal, hover, pressed, checked, disabled) with its caption drawn centred. Its
// width follows the caption: caps + 0.8 x the caption's width on the application font (at
// least the middle's frame). It always sits at y 481 of its parent. A double click acts as two
// clicks.
//
// Use: LoadSkin(); SetTransparent, SetTextColor, SetCaption; Create(id, x, parent).
class KVX_Skin_Button : public KVX_SkinnedButton
{
    Q_OBJECT

  public:
    explicit KVX_Skin_Button(QWidget* parent = nullptr);
    ~KVX_Skin_Button() override;

    // Skin set 0: middle 159, caps 160 and 161, five frames each.
    void LoadSkin();
    // Other strips for the three parts, each of `frames` frames; a null pixmap leaves its part
    // out.
    void SetSkin(const QPixmap& middle, const QPixmap& left, const QPixmap& right, int frames);
    // Part rectangles and the window rectangle from the caption and the parts.
    void CalcLayout();
    // Makes the button a child of parent at (x, 481) with objectName = id and shows it.
    // E_FAIL without a middle bitmap or without a parent.
    HRESULT Create(int controlId, int x, QWidget* parent);

    QSize sizeHint() const override;

    const KVX_SkinPart& GetMiddlePart() const { return m_bmpMiddle; }
    const KVX_SkinPart& GetLeftPart() const { return m_bmpLeft; }
    const KVX_SkinPart& GetRightPart() const { return m_bmpRight; }
    // The button's rectangle in its parent, as CalcLayout worked it out.
    QRect GetWindowRect() const { return m_rcWindow; }

    // The caption is the label; the width follows it at the next CalcLayout (Create makes one).
    QColor GetTextColor() const { return m_crText; }
    void SetTextColor(const QColor& colour);
    // Draws the parts with their key colour (magenta) left out.
    bool IsTransparent() const { return m_bTransparent; }
    void SetTransparent(bool transparent);
    // The transparent colour the owner gives the button (the parts keep their own key).
    QColor GetTransparentColor() const { return m_crTransparent; }
    void SetTransparentColor(const QColor& colour) { m_crTransparent = colour; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

  private:
    KVX_SkinPart m_bmpMiddle;
    KVX_SkinPart m_bmpLeft;
    KVX_SkinPart m_bmpRight;
    int m_nX = 0;
    int m_nY = 0;
    QRect m_rcWindow;
    int m_nSkin = 0;
    bool m_bHorizontal = true;
    bool m_bTransparent = false;
    QColor m_crTransparent;
    QFont m_lfFont;
    QColor m_crText;
    HoverTracker m_hover;
    bool m_bMouseHeld = false;
};

} // namespace KVX::KVX_Control
