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

    int m_cxButton;           // width of the drop button area
    bool m_bLBtnDown = false; // the left button is held on the control
    bool m_bPainted = false;  // hot: the mouse is over the control
    bool m_bHasFocus = false; // the control has the focus
    QColor m_clrBtnHilite;
    QColor m_clrBtnShadow;
    QColor m_clrBtnFace;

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
    void SetHot(bool hot);
    void DrawCombo(QPainter& dc, DrawState state, const QColor& clrTopLeft,
                   const QColor& clrBottomRight) const;
};

} // namespace KVX::KVX_Control
