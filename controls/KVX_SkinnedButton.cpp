/*
 * Keeps the state that skinned buttons paint from, asking for a repaint only when a setter really
 * changes it, and turns Enter into a click.
 */
#include "controls/KVX_SkinnedButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "controls/FocusIndicator.h"
#include "controls/SetIfChanged.h"

namespace KVX::KVX_Control
{

KVX_SkinnedButton::KVX_SkinnedButton(QWidget* parent) : QAbstractButton(parent)
{
    FocusIndicator::Track(*this);
}

KVX_SkinnedButton::~KVX_SkinnedButton() = default;

void KVX_SkinnedButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out so that both keys work; with
    // Shift, Ctrl or Alt the key goes on to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEnabled()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void KVX_SkinnedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt hands widgets the second press as this event alone; taken here, it makes no click.
    event->accept();
}

void KVX_SkinnedButton::PreSubclassWindow()
{
    // Acts only on the state at the time of the call: enabling the button later does not show it.
    if (!isEnabled())
        hide();
}

void KVX_SkinnedButton::SetLatched(bool latched)
{
    if (SetIfChanged(m_bChecked, latched))
        update();
}

void KVX_SkinnedButton::SetHover(bool hover)
{
    if (SetIfChanged(m_bHover, hover))
        update();
}

void KVX_SkinnedButton::SetCaption(const QString& caption)
{
    if (SetIfChanged(m_strCaption, caption))
        update();
}

} // namespace KVX::KVX_Control
