#include "controls/KVX_ButtonEx.h"

#include <QPainter>

#include "controls/FocusIndicator.h"
#include "controls/FrameChoice.h"

namespace KVX::KVX_Control
{

KVX_ButtonEx::KVX_ButtonEx(QWidget* parent) : KVX_FrameButton(ControlLooks::kButtonEx, parent) {}

KVX_ButtonEx::~KVX_ButtonEx() = default;

void KVX_ButtonEx::paintEvent(QPaintEvent*)
{
    FrameState state;
    state.pressed = isDown();
    state.checked = IsLatched();
    state.disabled = !isEnabled();
    SetState(ChooseButtonExFrame(GetStyle(), state, GetState()));

    {
        QPainter painter(this);
        if (!DrawFrame(painter, GetState()))
            return;
        DrawCaption(painter, rect().adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter);
        FocusIndicator::Draw(painter, *this, rect());
    }
    FitToFrame();
}

void KVX_ButtonEx::mousePressEvent(QMouseEvent* event)
{
    update();
    KVX_FrameButton::mousePressEvent(event);
}

} // namespace KVX::KVX_Control
