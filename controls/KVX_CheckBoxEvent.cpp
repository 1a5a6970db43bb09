#include "controls/KVX_CheckBoxEvent.h"

#include "controls/KVX_CheckBoxEx.h"

namespace KVX::KVX_Control
{

KVX_CheckBoxEvent::KVX_CheckBoxEvent(KVX_CheckBoxEx* sender, int state)
    : QEvent(EventType), m_pSender(sender), m_nState(state)
{
    // Keeps types handed out by QEvent::registerEventType away from ours.
    [[maybe_unused]] static const int reserved = QEvent::registerEventType(EventType);
}

KVX_CheckBoxEvent::~KVX_CheckBoxEvent() = default;

} // namespace KVX::KVX_Control
