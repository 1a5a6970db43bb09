/*
 * Draws a push button from three bitmap parts set side by side, with the caption on top. A skin
 * must be in place before Create, which has the frame sizes worked out, lays the parts out from
 * left to right and takes the widget's geometry from the result. Each paint then turns the mouse,
 * latched and enabled states into one frame number used for all three parts. The mouse handlers
 * keep the held flag and the hover tracker up to date for it.
 */
#include "controls/KVX_Skin_Button.h"

#include <algorithm>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlLooks.h"
#include "controls/FocusIndicator.h"
#include "controls/FrameChoice.h"
#include "controls/KVX_Bitmap.h"
#include "controls/SetIfChanged.h"
#include "res/ResourceLoader.h"

namespace KVX::KVX_Control
{

using ControlLooks::kSkinButton;

KVX_Skin_Button::KVX_Skin_Button(QWidget* parent)
    : KVX_SkinnedButton(parent), m_crTransparent(kSkinButton.transparent),
      m_lfFont(ControlLooks::MakeFont(kSkinButton.font, logicalDpiY())), m_crText(kSkinButton.text),
      m_hover(this, HoverFlag())
{
    // Lets moves reach the hover tracker with no button held; without it Qt reports only drags.
    setMouseTracking(true);
}

KVX_Skin_Button::~KVX_Skin_Button() = default;

void KVX_Skin_Button::LoadSkin()
{
    m_nSkin = 0;
    const auto strip = [](int id) { return Ombrelic::LoadBitmapResource(id); };
    SetSkin(strip(kSkinButton.middle), strip(kSkinButton.left), strip(kSkinButton.right),
            kSkinButton.frames);
}

void KVX_Skin_Button::SetSkin(const QPixmap& middle, const QPixmap& left, const QPixmap& right,
                              int frames)
{
    m_bmpMiddle.Attach(middle);
    m_bmpMiddle.SetFrameCount(frames);
    m_bmpLeft.Attach(left);
    m_bmpLeft.SetFrameCount(frames);
    m_bmpRight.Attach(right);
    m_bmpRight.SetFrameCount(frames);
    // Only a repaint is asked for: the part rectangles keep their old sizes until CalcLayout or
    // Create runs.
    update();
}

void KVX_Skin_Button::SetTextColor(const QColor& colour)
{
    if (SetIfChanged(m_crText, colour))
        update();
}

void KVX_Skin_Button::SetTransparent(bool transparent)
{
    if (SetIfChanged(m_bTransparent, transparent))
        update();
}

void KVX_Skin_Button::CalcLayout()
{
    const int h = m_bmpMiddle.GetBitmap().GetHeight();
    // Measured on the application font, as the screen would measure it, not on the label font.
    const int textWidth = QFontMetrics(QApplication::font()).horizontalAdvance(GetCaption());
    // The 0.8 applies to the larger of the two widths: a caption of 100 over a frame of 40 gives
    // 80, one of 30 over a frame of 50 gives 40. The cast drops any fraction.
    const int m = static_cast<int>(std::max(textWidth, m_bmpMiddle.GetFrame().width()) * 0.8);
    const int l = m_bmpLeft.GetBitmap().IsNull() ? 0 : m_bmpLeft.GetFrame().width();
    const int r = m_bmpRight.GetBitmap().IsNull() ? 0 : m_bmpRight.GetFrame().width();

    m_bmpLeft.SetDestRect(0, 0, l, m_bmpLeft.GetFrame().height());
    m_bmpMiddle.SetDestRect(l, 0, m, h);
    m_bmpRight.SetDestRect(l + m, 0, r, h);
    m_rcWindow = QRect(m_nX, m_nY, l + m + r, h);
}

HRESULT KVX_Skin_Button::Create(int controlId, int x, QWidget* parent)
{
    if (m_bmpMiddle.GetBitmap().IsNull())
        return E_FAIL;
    m_nX = x;
    m_nY = kSkinButton.top;
    m_bHorizontal = true;
    m_bmpMiddle.CalcFrameSize();
    m_bmpLeft.CalcFrameSize();
    m_bmpRight.CalcFrameSize();
    CalcLayout();
    // Checked after the layout, so a call without a parent fails but still leaves GetWindowRect
    // and sizeHint with the new size.
    if (parent == nullptr)
        return E_FAIL;

    setParent(parent);
    setObjectName(QString::number(controlId));
    setText(QStringLiteral("KVX_ButonEx")); // the window text; the label shown is the caption
    setGeometry(m_rcWindow);
    show();
    return S_OK;
}

QSize KVX_Skin_Button::sizeHint() const
{
    return m_rcWindow.size();
}

void KVX_Skin_Button::paintEvent(QPaintEvent*)
{
    FrameState state;
    state.pressed = isDown();
    state.hover = IsHover();
    // With no button held this equals hover. While the left button is held but the control is no
    // longer down, it is false even if the hover flag is still set.
    state.hot = IsHover() && !(m_bMouseHeld && !isDown());
    state.checked = IsLatched();
    state.disabled = !isEnabled();
    const int frame = SkinButtonFrameTable(state);
    SetState(frame);

    QPainter painter(this);
    m_bmpLeft.Draw(&painter, frame, m_bHorizontal, m_bTransparent);
    m_bmpRight.Draw(&painter, frame, m_bHorizontal, m_bTransparent);
    m_bmpMiddle.Draw(&painter, frame, m_bHorizontal, m_bTransparent);

    const QString caption = GetCaption();
    if (!caption.isEmpty()) {
        // The caption moves one pixel right and down together with the pressed frame.
        const QRect box = frame == 2 ? rect().translated(1, 1) : rect();
        painter.setFont(m_lfFont);
        painter.setPen(m_crText);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
    FocusIndicator::Draw(painter, *this, rect());
}

void KVX_Skin_Button::mousePressEvent(QMouseEvent* event)
{
    // Set before the base class runs, because its press handling can repaint at once and
    // paintEvent reads this flag.
    if (event->button() == Qt::LeftButton)
        m_bMouseHeld = true;
    KVX_SkinnedButton::mousePressEvent(event);
}

void KVX_Skin_Button::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared first, as the base class repaints and emits the click from inside its handler.
    if (event->button() == Qt::LeftButton)
        m_bMouseHeld = false;
    KVX_SkinnedButton::mouseReleaseEvent(event);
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
    KVX_SkinnedButton::mouseMoveEvent(event);
    m_hover.MouseMoved(event->position(), event->buttons());
}

void KVX_Skin_Button::enterEvent(QEnterEvent* event)
{
    KVX_SkinnedButton::enterEvent(event);
    m_hover.MouseMoved(event->position(), QGuiApplication::mouseButtons());
}

bool KVX_Skin_Button::event(QEvent* event)
{
    const bool handled = KVX_SkinnedButton::event(event);
    m_hover.Handle(event);
    return handled;
}

} // namespace KVX::KVX_Control
