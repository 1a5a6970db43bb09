#pragma once

#include <Qt>

class QEvent;
class QPointF;
class QWidget;

namespace KVX::KVX_Control
{

// Hover rule of the skin button and the check box: the control lights when the mouse moves
// onto it, but not when the mouse is dragged onto it with the left button held; it goes dark
// when the mouse leaves, when it loses the focus and when its window is deactivated. Each
// change repaints the control. The owner keeps the flag and forwards its events.
class HoverTracker
{
  public:
    HoverTracker(QWidget* control, bool& hover);

    // A mouse move (or an enter) at a position in the control's coordinates.
    void MouseMoved(const QPointF& position, Qt::MouseButtons buttons);
    // Leave, focus out, and activation changes; other events are ignored.
    void Handle(const QEvent* event);
    void Clear();

  private:
    QWidget* m_pControl;
    bool& m_bHover;
};

} // namespace KVX::KVX_Control
