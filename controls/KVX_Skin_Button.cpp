#include "controls/KVX_Skin_Button.h"

#include <algorithm>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "controls/FrameChoice.h"
#include "controls/LogicalFont.h"

namespace KVX::KVX_Control
{

namespace
{

constexpr int kTop = 481;
constexpr int kFramesOfSkin0 = 5;

} // namespace

KVX_Skin_Button::KVX_Skin_Button(QWidget* parent)
    : QAbstractButton(parent), m_lfFont(KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("돋움"), 11)),
      m_hover(this, m_bHover)
{
    setMouseTracking(true);
}

KVX_Skin_Button::~KVX_Skin_Button() = default;

void KVX_Skin_Button::LoadSkin()
{
    m_nSkin = 0;
    m_bmpMiddle.m_bmp.LoadBitmap(159);
    m_bmpMiddle.m_nFrameCount = kFramesOfSkin0;
    if (kFramesOfSkin0 > 0) {
        m_bmpLeft.m_bmp.LoadBitmap(160);
        m_bmpLeft.m_nFrameCount = kFramesOfSkin0;
        m_bmpRight.m_bmp.LoadBitmap(161);
        m_bmpRight.m_nFrameCount = kFramesOfSkin0;
    }
}

void KVX_Skin_Button::CalcLayout()
{
    const int h = m_bmpMiddle.m_bmp.GetHeight();
    // Measured on the application font, as the screen would measure it, not on the label font.
    const int textWidth = QFontMetrics(QApplication::font()).horizontalAdvance(m_strCaption);
    const int m = static_cast<int>(std::max(textWidth, m_bmpMiddle.m_rcFrame.width()) * 0.8);
    const int l = m_bmpLeft.m_bmp.IsNull() ? 0 : m_bmpLeft.m_rcFrame.width();
    const int r = m_bmpRight.m_bmp.IsNull() ? 0 : m_bmpRight.m_rcFrame.width();

    m_bmpLeft.SetDestRect(0, 0, l, m_bmpLeft.m_rcFrame.height());
    m_bmpMiddle.SetDestRect(l, 0, m, h);
    m_bmpRight.SetDestRect(l + m, 0, r, h);
    m_rcWindow = QRect(m_nX, m_nY, l + m + r, h);
}

HRESULT KVX_Skin_Button::Create(int controlId, int x, QWidget* parent)
{
    if (m_bmpMiddle.m_bmp.IsNull())
        return E_FAIL;
    m_nX = x;
    m_nY = kTop;
    m_bHorizontal = true;
    m_bmpMiddle.CalcFrameSize();
    m_bmpLeft.CalcFrameSize();
    m_bmpRight.CalcFrameSize();
    CalcLayout();
    if (parent == nullptr)
        return E_FAIL;

    setParent(parent);
    setObjectName(QString::number(controlId));
    setText(QStringLiteral("KVX_ButonEx")); // the window text; the label shown is m_strCaption
    setGeometry(m_rcWindow);
    show();
    return S_OK;
}

void KVX_Skin_Button::PreSubclassWindow()
{
    if (!isEnabled())
        hide();
}

QSize KVX_Skin_Button::sizeHint() const
{
    return m_rcWindow.size();
}

void KVX_Skin_Button::paintEvent(QPaintEvent*)
{
    FrameState state;
    state.pressed = isDown();
    state.hover = m_bHover;
    state.hot = m_bHover && !(m_bMouseHeld && !isDown());
    state.checked = m_bChecked;
    state.disabled = !isEnabled();
    m_nState = SkinButtonFrameTable(state);

    QPainter painter(this);
    m_bmpLeft.Draw(&painter, m_nState, m_bHorizontal, m_bTransparent);
    m_bmpRight.Draw(&painter, m_nState, m_bHorizontal, m_bTransparent);
    m_bmpMiddle.Draw(&painter, m_nState, m_bHorizontal, m_bTransparent);

    if (!m_strCaption.isEmpty()) {
        const QRect box = m_nState == 2 ? rect().translated(1, 1) : rect();
        painter.setFont(m_lfFont);
        painter.setPen(m_crText);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_strCaption);
    }
}

void KVX_Skin_Button::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bMouseHeld = true;
    QAbstractButton::mousePressEvent(event);
}

void KVX_Skin_Button::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bMouseHeld = false;
    QAbstractButton::mouseReleaseEvent(event);
}

void KVX_Skin_Button::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like the first, so it makes a click. Qt
    // usually delivers that press before the double click; then it is down already.
    if (!isDown())
        mousePressEvent(event);
}

void KVX_Skin_Button::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    m_hover.MouseMoved(event->position(), event->buttons());
}

void KVX_Skin_Button::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover.MouseMoved(event->position(), QGuiApplication::mouseButtons());
}

bool KVX_Skin_Button::event(QEvent* event)
{
    const bool handled = QAbstractButton::event(event);
    m_hover.Handle(event);
    return handled;
}

} // namespace KVX::KVX_Control
