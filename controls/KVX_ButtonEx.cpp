#include "controls/KVX_ButtonEx.h"

#include <QPainter>

#include "controls/FrameChoice.h"

namespace KVX::KVX_Control
{

KVX_ButtonEx::KVX_ButtonEx(QWidget* parent) : KVX_FrameButton(parent) {}

KVX_ButtonEx::~KVX_ButtonEx() = default;

void KVX_ButtonEx::paintEvent(QPaintEvent*)
{
    FrameState state;
    state.pressed = isDown();
    state.checked = m_bChecked;
    state.disabled = !isEnabled();
    m_nState = ChooseButtonExFrame(m_nStyle, state, m_nState);

    {
        QPainter painter(this);
        if (!DrawFrame(painter, m_nState))
            return;
        if (!m_strCaption.isEmpty()) {
            painter.setPen(QColor(0, 0, 255));
            painter.drawText(rect().adjusted(5, 0, 0, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strCaption);
        }
    }
    FitToFrame();
}

void KVX_ButtonEx::mousePressEvent(QMouseEvent* event)
{
    update();
    KVX_FrameButton::mousePressEvent(event);
}

} // namespace KVX::KVX_Control
