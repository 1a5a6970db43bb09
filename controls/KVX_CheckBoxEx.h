#pragma once

#include <memory>

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include "controls/HoverTracker.h"
#include "controls/KVX_MemBm.h"

namespace KVX::KVX_Control
{

// A check box drawn from a strip of box images (m_nMode + 1 frames; mode 3: empty, hover,
// ticked, disabled) with its text beside the box. It keeps its own state: each click inverts
// m_bChecked, repaints at once and posts a KVX_CheckBoxEvent (type 0x5220) with itself and
// the new state to its parent. The page may also set m_bChecked directly; that shows at the
// next repaint. The text is the button text (setText).
class KVX_CheckBoxEx : public QAbstractButton
{
    Q_OBJECT

  public:
    explicit KVX_CheckBoxEx(QWidget* parent = nullptr);
    ~KVX_CheckBoxEx() override;

    // Takes the box images; set m_nMode first. False (no strip: nothing is drawn) for a null
    // bitmap or a missing resource.
    bool SetBitmap(const QPixmap& bitmap);
    bool SetBitmap(int resourceId);

    // A template control that starts disabled is hidden.
    void PreSubclassWindow();

    QSize sizeHint() const override;

    bool m_bHover = false;
    bool m_bChecked = false;
    std::unique_ptr<KVX::KVX_Draw::KVX_MemBm> m_pStrip;
    bool m_bHorizontal = true;
    int m_nFrame = 0;
    int m_nMode = 1;
    QColor m_crText = QColor(91, 111, 126);
    QFont m_font;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void OnClicked();
    QSize FrameSize() const;

    HoverTracker m_hover;
};

} // namespace KVX::KVX_Control
