/*
 * Paints a drop-down box by hand while QComboBox still owns the items, the list and the selection.
 * The mouse, focus and popup handlers keep three flags (button held, pointer over, focus held) and
 * ask for a repaint. CurrentDrawState turns the flags into one of three looks, which paintEvent
 * and DrawCombo draw with palette colours cached by ReadSysColors. A press sets the held flag, and
 * either the release or hidePopup clears it, because an open list can take the release away from
 * the box.
 */
#include "controls/CCJFlatComboBox.h"

#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "controls/SetIfChanged.h"

namespace KVX::KVX_Control
{

namespace
{

// Outline of a rectangle, top and left edges in one colour, bottom and right in another.
void Draw3dRect(QPainter& dc, const QRect& rc, const QColor& topLeft, const QColor& bottomRight)
{
    dc.fillRect(rc.left(), rc.top(), rc.width() - 1, 1, topLeft);
    dc.fillRect(rc.left(), rc.top(), 1, rc.height() - 1, topLeft);
    dc.fillRect(rc.left() + 1, rc.bottom(), rc.width() - 1, 1, bottomRight);
    dc.fillRect(rc.right(), rc.top(), 1, rc.height(), bottomRight);
}

// Arrow keys carry no text, so Alt+Down does not count as a character and still reaches QComboBox,
// which opens the list.
bool IsAltCharacter(const QKeyEvent* key)
{
    return (key->modifiers() & Qt::AltModifier) && !key->text().isEmpty() &&
           key->text().at(0).isPrint();
}

} // namespace

CCJFlatComboBox::CCJFlatComboBox(QWidget* parent) : QComboBox(parent)
{
    m_cxButton = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    ReadSysColors();
    // Without tracking, moves would arrive only while a button is held, and mouseMoveEvent could
    // not keep the hot flag up to date.
    setMouseTracking(true);
}

CCJFlatComboBox::~CCJFlatComboBox() = default;

CCJFlatComboBox::DrawState CCJFlatComboBox::CurrentDrawState() const
{
    // Held is tested first: a press sets the hot flag too and would otherwise show as raised.
    if (m_bLBtnDown)
        return DrawPressed;
    if (m_bPainted || m_bHasFocus)
        return DrawRaised;
    return DrawNormal;
}

QRect CCJFlatComboBox::ButtonRect() const
{
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // QRect::right() is left + width - 1, hence the + 1. In a 100 x 20 box with a 17-pixel button
    // the inner columns are 1..98, so the button starts at 98 - 17 + 1 = 82 and ends at 98.
    return QRect(inner.right() - m_cxButton + 1, inner.top(), m_cxButton, inner.height());
}

void CCJFlatComboBox::showPopup()
{
    QComboBox::showPopup();
    update();
}

void CCJFlatComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The release that ended the pick went to the popup, not here. While the popup held the
    // mouse the box was told of no leave, so what it knows of the pointer is stale: hot is where
    // the pointer is now.
    m_bLBtnDown = false;
    m_bPainted = rect().contains(mapFromGlobal(QCursor::pos()));
    update();
}

bool CCJFlatComboBox::event(QEvent* event)
{
    // Alt with a character is swallowed: it neither picks an item nor triggers a shortcut.
    if (event->type() == QEvent::ShortcutOverride &&
        IsAltCharacter(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary press instead of firing a
        // shortcut; keyPressEvent then drops it.
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

void CCJFlatComboBox::keyPressEvent(QKeyEvent* event)
{
    if (IsAltCharacter(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CCJFlatComboBox::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const QRect rc = rect();
    const QRect button = ButtonRect();
    // A disabled box is drawn flat whatever the flags say.
    const DrawState state = isEnabled() ? CurrentDrawState() : DrawNormal;

    // The standard part: the field with the current item, the drop button with its arrow.
    dc.fillRect(rc, isEnabled() ? palette().color(QPalette::Base) : m_clrBtnFace);
    dc.fillRect(button, m_clrBtnFace);
    // For the 100 x 20 box with its button at column 82 this gives columns 3..80 and rows 3..16,
    // which leaves one free column before the button.
    const QRect field(rc.left() + 3, rc.top() + 3, button.left() - rc.left() - 4, rc.height() - 6);
    QColor textColour =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    if (hasFocus() && isEnabled()) {
        dc.fillRect(field, palette().color(QPalette::Active, QPalette::Highlight));
        textColour = palette().color(QPalette::Active, QPalette::HighlightedText);
    }
    dc.setPen(textColour);
    const QRect textRect = field.adjusted(2, 0, -2, 0);
    dc.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(button.center().x() - 3, button.center().y() - 3, 7, 7);
    if (state == DrawPressed)
        arrow.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &dc, this);

    // Then the border over it: one flat line all round (a highlight edge would vanish on the
    // white pages), the state shows on the drop button.
    DrawCombo(dc, state, m_clrBtnShadow, m_clrBtnShadow);
}

void CCJFlatComboBox::DrawCombo(QPainter& dc, DrawState state, const QColor& clrTopLeft,
                                const QColor& clrBottomRight) const
{
    const QRect rc = rect();
    Draw3dRect(dc, rc, clrTopLeft, clrBottomRight);
    const QColor ring = isEnabled() ? m_clrBtnFace : m_clrBtnHilite;
    Draw3dRect(dc, rc.adjusted(1, 1, -1, -1), ring, ring);

    const QRect button = ButtonRect();
    Draw3dRect(dc, button, m_clrBtnFace, m_clrBtnFace);
    const QRect face = button.adjusted(1, 1, -1, -1);
    Draw3dRect(dc, face, m_clrBtnFace, m_clrBtnFace);
    if (!isEnabled())
        return;

    switch (state) {
    case DrawNormal:
        dc.fillRect(face.left(), face.top(), 1, face.height(), m_clrBtnHilite);
        dc.fillRect(face.right(), face.top(), 1, face.height(), m_clrBtnHilite);
        break;
    case DrawRaised:
        Draw3dRect(dc, face, m_clrBtnHilite, m_clrBtnShadow);
        break;
    case DrawPressed:
        // Swapping the two colours makes the edge look sunken. The shifted edge stays inside the
        // button: in the 100 x 20 box columns 83..97 become 84..98 and rows 2..17 become 3..18.
        Draw3dRect(dc, face.translated(1, 1), m_clrBtnShadow, m_clrBtnHilite);
        break;
    }
}

void CCJFlatComboBox::changeEvent(QEvent* event)
{
    // The colours are cached copies, so without this the border would keep the old theme's shades.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        ReadSysColors();
    QComboBox::changeEvent(event);
}

void CCJFlatComboBox::enterEvent(QEnterEvent* event)
{
    SetHot(true);
    QComboBox::enterEvent(event);
}

void CCJFlatComboBox::leaveEvent(QEvent* event)
{
    SetHot(false);
    QComboBox::leaveEvent(event);
}

void CCJFlatComboBox::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held Qt also sends moves from outside the box, so the rectangle test ends
    // the hot look when the pointer is dragged off.
    SetHot(rect().contains(event->position().toPoint()));
    QComboBox::mouseMoveEvent(event);
}

void CCJFlatComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Set before the base class sees the press, because that can open the list and the box
        // should already look held by then.
        m_bLBtnDown = true;
        m_bPainted = true;
        update();
    }
    QComboBox::mousePressEvent(event);
}

void CCJFlatComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bLBtnDown = false;
        update();
    }
    QComboBox::mouseReleaseEvent(event);
}

void CCJFlatComboBox::focusInEvent(QFocusEvent* event)
{
    m_bHasFocus = true;
    update();
    QComboBox::focusInEvent(event);
}

void CCJFlatComboBox::focusOutEvent(QFocusEvent* event)
{
    m_bHasFocus = false;
    update();
    QComboBox::focusOutEvent(event);
}

void CCJFlatComboBox::ReadSysColors()
{
    const QPalette& pal = palette();
    m_clrBtnHilite = pal.color(QPalette::Light);
    m_clrBtnShadow = pal.color(QPalette::Dark);
    m_clrBtnFace = pal.color(QPalette::Button);
}

void CCJFlatComboBox::SetHot(bool hot)
{
    if (SetIfChanged(m_bPainted, hot))
        update();
}

// Changes the held flag alone, whereas a real press marks the box hot as well.
void CCJFlatComboBox::SetButtonHeld(bool held)
{
    if (SetIfChanged(m_bLBtnDown, held))
        update();
}

} // namespace KVX::KVX_Control
