#pragma once

#include <QColor>
#include <QComboBox>

namespace KVX::KVX_Control
{

// A combo box with a flat one-pixel border whose drop button lights up: flat while the mouse is
// elsewhere and the box has no focus, raised while the mouse is over it or it has the focus,
// sunken while the left button is held on it (and while its list is open).
class CCJFlatComboBox : public QComboBox
{
    Q_OBJECT

  public:
    enum DrawState { DrawNormal, DrawRaised, DrawPressed };

    explicit CCJFlatComboBox(QWidget* parent = nullptr);
    ~CCJFlatComboBox() override;

    // The look the border has now.
    DrawState CurrentDrawState() const;
    // The drop button area at the right (inside the outer two pixels).
    QRect ButtonRect() const;

    void showPopup() override;
    void hidePopup() override;

    // Hot: the mouse is over the control. Tracked from the mouse; set for a picture of the look.
    bool IsHot() const { return m_bPainted; }
    void SetHot(bool hot);
    // The left button is held on the control. Tracked from the mouse, like IsHot.
    bool IsButtonHeld() const { return m_bLBtnDown; }
    void SetButtonHeld(bool held);
    // The control has the focus, as its focus events told it.
    bool IsFocused() const { return m_bHasFocus; }

    // Width of the drop button area.
    int GetButtonWidth() const { return m_cxButton; }
    // The palette's light, dark and button colours, read again when the palette changes.
    QColor GetHiliteColor() const { return m_clrBtnHilite; }
    QColor GetShadowColor() const { return m_clrBtnShadow; }
    QColor GetFaceColor() const { return m_clrBtnFace; }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ReadSysColors();
    void DrawCombo(QPainter& dc, DrawState state, const QColor& clrTopLeft,
                   const QColor& clrBottomRight) const;

    int m_cxButton;
    bool m_bLBtnDown = false;
    bool m_bPainted = false;
    bool m_bHasFocus = false;
    QColor m_clrBtnHilite;
    QColor m_clrBtnShadow;
    QColor m_clrBtnFace;
};

} // namespace KVX::KVX_Control
