#pragma once

#include <QAbstractButton>
#include <QString>

namespace KVX::KVX_Control
{

// What the kit's skinned push buttons (KVX_FrameButton's two kinds and KVX_Skin_Button) share:
// the latched state, the mouse-over flag and the caption, each shown at the next paint, and the
// frame the last paint chose. A template control that starts disabled is hidden. The second
// press of a double click is only a double click: it neither presses nor clicks the button.
class KVX_SkinnedButton : public QAbstractButton
{
    Q_OBJECT

  public:
    ~KVX_SkinnedButton() override;

    void PreSubclassWindow();

    // The latched state, shown by the strips that have a checked frame.
    bool IsLatched() const { return m_bChecked; }
    void SetLatched(bool latched);
    // The mouse is over the button.
    bool IsHover() const { return m_bHover; }
    void SetHover(bool hover);
    // Text drawn over the frames; nothing is drawn while it is empty.
    QString GetCaption() const { return m_strCaption; }
    void SetCaption(const QString& caption);

    // Index of the frame drawn last.
    int GetState() const { return m_nState; }

  protected:
    explicit KVX_SkinnedButton(QWidget* parent);

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Enter (or Return) presses a focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

    // Keeps the frame the paint chose; some styles start the next choice from it.
    void SetState(int state) { m_nState = state; }
    // The mouse-over flag, for a tracker that keeps it up to date.
    bool& HoverFlag() { return m_bHover; }

  private:
    bool m_bChecked = false;
    bool m_bHover = false;
    QString m_strCaption;
    int m_nState = 0;
};

} // namespace KVX::KVX_Control
