#include "controls/KVX_CheckBoxEx.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlLooks.h"
#include "controls/FocusIndicator.h"
#include "controls/FrameChoice.h"
#include "controls/KVX_Bitmap.h"
#include "controls/KVX_CheckBoxEvent.h"
#include "controls/PixmapSource.h"
#include "controls/SetIfChanged.h"
#include "res/ResourceLoader.h"

namespace KVX::KVX_Control
{

KVX_CheckBoxEx::KVX_CheckBoxEx(QWidget* parent)
    : QAbstractButton(parent), m_nMode(ControlLooks::kCheckBox.mode),
      m_crText(ControlLooks::kCheckBox.text),
      m_font(ControlLooks::MakeFont(ControlLooks::kCheckBoxFont, logicalDpiY())),
      m_hover(this, m_bHover)
{
    FocusIndicator::Track(*this);
    setMouseTracking(true);
    // The click inverts the state before clicked() is sent.
    setCheckable(true);
    connect(this, &QAbstractButton::clicked, this, &KVX_CheckBoxEx::OnClicked);
}

KVX_CheckBoxEx::~KVX_CheckBoxEx() = default;

bool KVX_CheckBoxEx::SetBitmap(const QPixmap& bitmap)
{
    // The old strip goes first, so a failed Create leaves the control without images instead of
    // with the earlier ones.
    m_pStrip.reset();
    auto strip = std::make_unique<KVX::KVX_Draw::KVX_MemBm>();
    if (!strip->Create(bitmap))
        return false;
    m_pStrip = std::move(strip);
    updateGeometry();
    update();
    return true;
}

bool KVX_CheckBoxEx::SetBitmap(int resourceId)
{
    return SetBitmap(Ombrelic::LoadBitmapResource(resourceId));
}

void KVX_CheckBoxEx::SetMode(int mode)
{
    if (!SetIfChanged(m_nMode, mode))
        return;
    updateGeometry();
    update();
}

void KVX_CheckBoxEx::SetHorizontal(bool horizontal)
{
    if (!SetIfChanged(m_bHorizontal, horizontal))
        return;
    updateGeometry();
    update();
}

void KVX_CheckBoxEx::SetTextColor(const QColor& colour)
{
    if (SetIfChanged(m_crText, colour))
        update();
}

void KVX_CheckBoxEx::SetHover(bool hover)
{
    if (SetIfChanged(m_bHover, hover))
        update();
}

void KVX_CheckBoxEx::PreSubclassWindow()
{
    // The enabled state is read at this one moment; enabling the control later does not show it
    // again.
    if (!isEnabled())
        hide();
}

// A horizontal strip of 60 x 15 in mode 3 holds 4 images, so one is 15 x 15. The division drops
// any remainder: a width of 62 also gives 15.
QSize KVX_CheckBoxEx::FrameSize() const
{
    if (!m_pStrip)
        return {0, 0};
    // A mode below 1 would leave no frame to divide by: the strip is then one frame.
    const int frames = std::max(1, m_nMode + 1);
    const QSize strip = m_pStrip->GetSize();
    return m_bHorizontal ? QSize(strip.width() / frames, strip.height())
                         : QSize(strip.width(), strip.height() / frames);
}

QSize KVX_CheckBoxEx::sizeHint() const
{
    const QSize box = FrameSize();
    const QFontMetrics metrics(m_font);
    // The gap of 3 and the use of m_font must match paintEvent, or the text would not fit the
    // suggested width.
    return {box.width() + 3 + metrics.horizontalAdvance(text()),
            std::max(box.height(), metrics.height())};
}

void KVX_CheckBoxEx::paintEvent(QPaintEvent*)
{
    FrameState state;
    state.checked = isChecked();
    state.hover = m_bHover;
    state.disabled = !isEnabled();
    m_nFrame = ChooseCheckBoxFrame(m_nMode, state);
    if (!m_pStrip)
        return;

    const QSize frame = FrameSize();
    const QRect source = m_bHorizontal ? QRect(QPoint(m_nFrame * frame.width(), 0), frame)
                                       : QRect(QPoint(0, m_nFrame * frame.height()), frame);
    QPainter painter(this);
    const QPixmap& strip = m_pStrip->GetBitmap();
    const QRect inside = source & QRect(QPoint(0, 0), m_pStrip->GetSize());
    painter.drawPixmap(QRect(QPoint(0, 0), inside.size()), strip,
                       KVX::KVX_Draw::DeviceSource(strip, inside));

    painter.setFont(m_font);
    painter.setPen(m_crText);
    const QRect textBox(frame.width() + 3, 0, width(), height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    // Around the text, which is what the box stands for.
    const QRect drawn =
        painter.boundingRect(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    FocusIndicator::Draw(painter, *this, drawn.adjusted(-1, 0, 1, 1).intersected(rect()), 0);
}

void KVX_CheckBoxEx::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    m_hover.MouseMoved(event->position(), event->buttons());
}

void KVX_CheckBoxEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click neither presses nor toggles the box: a double click
    // changes it once.
    event->accept();
}

void KVX_CheckBoxEx::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The buttons are passed along so that entering with the left button held counts as a drag and
    // leaves the box dark.
    m_hover.MouseMoved(event->position(), QGuiApplication::mouseButtons());
}

bool KVX_CheckBoxEx::event(QEvent* event)
{
    const bool handled = QAbstractButton::event(event);
    m_hover.Handle(event);
    return handled;
}

void KVX_CheckBoxEx::OnClicked()
{
    // Qt owns the event once it is posted and delivers it from the event loop, so no parent code
    // runs inside this call.
    if (QWidget* parent = parentWidget())
        QCoreApplication::postEvent(parent, new KVX_CheckBoxEvent(this, isChecked() ? 1 : 0));
    // A click shows its box at once, before the page handles the notice.
    repaint();
}

} // namespace KVX::KVX_Control
