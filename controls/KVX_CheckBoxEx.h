#pragma once

#include <memory>

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include "controls/HoverTracker.h"
#include "controls/KVX_MemBm.h"

namespace KVX::KVX_Control
{

// A check box drawn from a strip of box images (mode + 1 frames; mode 3: empty, hover, ticked,
// disabled) with its text beside the box. The check state is the button's (isChecked,
// setChecked, toggled): each click inverts it, repaints the box at once and posts a
// KVX_CheckBoxEvent (type 0x5220) with itself and the new state to its parent; setChecked
// shows the new state at the next paint and posts nothing. A double click inverts it once. The
// text is the button text (setText).
class KVX_CheckBoxEx : public QAbstractButton
{
    Q_OBJECT

  public:
    explicit KVX_CheckBoxEx(QWidget* parent = nullptr);
    ~KVX_CheckBoxEx() override;

    // Takes the box images; set the mode first. False (no strip: nothing is drawn) for a null
    // bitmap or a missing resource.
    bool SetBitmap(const QPixmap& bitmap);
    bool SetBitmap(int resourceId);
    bool HasStrip() const { return m_pStrip != nullptr; }

    // A template control that starts disabled is hidden.
    void PreSubclassWindow();

    QSize sizeHint() const override;

    // The strip holds mode + 1 box images.
    int GetMode() const { return m_nMode; }
    void SetMode(int mode);
    // Box images side by side (true) or stacked.
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal);
    QColor GetTextColor() const { return m_crText; }
    void SetTextColor(const QColor& colour);
    // The font the text is drawn in.
    const QFont& TextFont() const { return m_font; }

    // The mouse is over the box.
    bool IsHover() const { return m_bHover; }
    void SetHover(bool hover);
    // Index of the box image drawn last.
    int GetFrame() const { return m_nFrame; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void OnClicked();
    QSize FrameSize() const;

    bool m_bHover = false;
    std::unique_ptr<KVX::KVX_Draw::KVX_MemBm> m_pStrip;
    bool m_bHorizontal = true;
    int m_nFrame = 0;
    int m_nMode;
    QColor m_crText;
    QFont m_font;
    HoverTracker m_hover;
};

} // namespace KVX::KVX_Control
