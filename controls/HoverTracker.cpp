/*
 * Turns mouse positions and window events into a hover flag that belongs to the owning control,
 * and repaints that control when the flag flips. The flag is held by reference, so it must outlive
 * the tracker.
 */
#include "controls/HoverTracker.h"

#include <QEvent>
#include <QPointF>
#include <QWidget>

namespace KVX::KVX_Control
{

HoverTracker::HoverTracker(QWidget* control, bool& hover) : m_pControl(control), m_bHover(hover) {}

void HoverTracker::MouseMoved(const QPointF& position, Qt::MouseButtons buttons)
{
    if ((buttons & Qt::LeftButton) && !m_bHover)
        return;
    if (m_pControl->rect().contains(position.toPoint())) {
        if (m_bHover)
            return;
        m_bHover = true;
        m_pControl->update();
    } else {
        Clear();
    }
}

void HoverTracker::Handle(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        Clear();
        break;
    case QEvent::ActivationChange:
        // Gaining activation sends this event too, so the window's state is checked before the
        // flag is dropped.
        if (!m_pControl->isActiveWindow())
            Clear();
        break;
    default:
        break;
    }
}

void HoverTracker::Clear()
{
    if (!m_bHover)
        return;
    m_bHover = false;
    m_pControl->update();
}

} // namespace KVX::KVX_Control
