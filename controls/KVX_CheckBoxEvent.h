#pragma once

#include <QEvent>
#include <QPointer>

namespace KVX::KVX_Control
{

class KVX_CheckBoxEx;

// Posted by a KVX_CheckBoxEx to its parent after each click: which check box, and its new
// state (1 checked, 0 not checked). The sender is null when the check box was deleted before
// the event arrived.
class KVX_CheckBoxEvent : public QEvent
{
  public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(0x5220);

    KVX_CheckBoxEvent(KVX_CheckBoxEx* sender, int state);
    ~KVX_CheckBoxEvent() override;

    KVX_CheckBoxEx* sender() const { return m_pSender.data(); }
    int state() const { return m_nState; }

  private:
    QPointer<KVX_CheckBoxEx> m_pSender;
    int m_nState;
};

} // namespace KVX::KVX_Control
