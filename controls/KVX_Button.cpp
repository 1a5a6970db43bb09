#include "controls/KVX_Button.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/FrameChoice.h"

namespace KVX::KVX_Control
{

KVX_Button::KVX_Button(QWidget* parent) : KVX_FrameButton(parent)
{
    setMouseTracking(true);
}

KVX_Button::~KVX_Button() = default;

void KVX_Button::paintEvent(QPaintEvent*)
{
    FrameState state;
    state.pressed = isDown();
    state.hover = m_bHover;
    // A press dragged off the button does not light it.
    state.hot = m_bHover && !(m_bMouseHeld && !isDown());
    state.checked = m_bChecked;
    state.disabled = !isEnabled();
    m_nState = ChooseButtonFrame(m_nStyle, state);

    QPainter painter(this);
    if (!DrawFrame(painter, m_nState))
        return;
    if (!m_strCaption.isEmpty()) {
        painter.setPen(state.disabled ? QColor(128, 128, 128) : QColor(0, 0, 255));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_strCaption);
    }
}

void KVX_Button::resizeEvent(QResizeEvent* event)
{
    KVX_FrameButton::resizeEvent(event);
    FitToFrame();
}

void KVX_Button::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bTrackHover && m_nStyle >= 2 && m_nStyle <= 4)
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
    m_pStrip.reset();
    KVX_FrameButton::closeEvent(event);
}

void KVX_Button::SetHover(bool hover)
{
    if (m_bHover == hover)
        return;
    m_bHover = hover;
    update();
}

} // namespace KVX::KVX_Control
