#include "controls/KVX_Button.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/FocusIndicator.h"
#include "controls/FrameChoice.h"

namespace KVX::KVX_Control
{

KVX_Button::KVX_Button(QWidget* parent) : KVX_FrameButton(ControlLooks::kButton, parent)
{
    setMouseTracking(true);
}

KVX_Button::~KVX_Button() = default;

void KVX_Button::paintEvent(QPaintEvent*)
{
    FrameState state;
    state.pressed = isDown();
    state.hover = IsHover();
    // A press dragged off the button does not light it.
    state.hot = IsHover() && !(m_bMouseHeld && !isDown());
    state.checked = IsLatched();
    state.disabled = !isEnabled();
    SetState(ChooseButtonFrame(GetStyle(), state));

    QPainter painter(this);
    if (DrawFrame(painter, GetState()))
        DrawCaption(painter, rect(), Qt::AlignCenter);
    FocusIndicator::Draw(painter, *this, rect(), 1);
}

void KVX_Button::resizeEvent(QResizeEvent* event)
{
    KVX_FrameButton::resizeEvent(event);
    // The resize to the frame size brings another resize event; FitToFrame does nothing once the
    // sizes match, which ends the loop.
    FitToFrame();
}

void KVX_Button::mouseMoveEvent(QMouseEvent* event)
{
    // With any other style a move never sets the hover flag, though leaving still clears it.
    if (IsTrackHover() && GetStyle() >= 2 && GetStyle() <= 4)
        SetHover(rect().contains(event->position().toPoint()));
    KVX_FrameButton::mouseMoveEvent(event);
}

void KVX_Button::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bMouseHeld = true;
    update();
    KVX_FrameButton::mousePressEvent(event);
}

void KVX_Button::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bMouseHeld = false;
    KVX_FrameButton::mouseReleaseEvent(event);
}

void KVX_Button::leaveEvent(QEvent* event)
{
    SetHover(false);
    KVX_FrameButton::leaveEvent(event);
}

void KVX_Button::closeEvent(QCloseEvent* event)
{
    // Without a strip DrawFrame returns false, so later paints skip the caption too.
    ReleaseStrip();
    KVX_FrameButton::closeEvent(event);
}

} // namespace KVX::KVX_Control
