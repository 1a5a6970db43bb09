#include "controls/KVX_FontStatic.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlLooks.h"
#include "controls/KVY_MemDC.h"
#include "controls/LogicalFont.h"
#include "controls/SetIfChanged.h"

namespace KVX::KVX_Control
{

KVX_FontStatic::KVX_FontStatic(QWidget* parent) : KVX_FontStatic(QString(), parent) {}

KVX_FontStatic::KVX_FontStatic(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_bUseBackColor(ControlLooks::kFontStatic.useBackColor),
      m_strFaceName(QString::fromUtf8(ControlLooks::kFontStatic.font.face)),
      m_crText(ControlLooks::kFontStatic.text), m_crBack(ControlLooks::kFontStatic.back),
      m_nFontHeight(ControlLooks::kFontStatic.font.height)
{
    // The whole area is painted in one go, nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    CreateTextFont();
}

KVX_FontStatic::~KVX_FontStatic() = default;

void KVX_FontStatic::SetFontStyle(const QString& face, int height, const QColor& colour,
                                  unsigned flags)
{
    // Flags only add: a style set earlier stays when a later call leaves its bit out.
    const unsigned style = m_nStyle | (flags & kAttributeBits);
    if (face == m_strFaceName && height == m_nFontHeight && colour == m_crText && style == m_nStyle)
        return;
    m_strFaceName = face;
    m_nFontHeight = height;
    m_crText = colour;
    m_nStyle = style;
    CreateTextFont();
    update();
}

void KVX_FontStatic::SetBackColor(const QColor& colour)
{
    if (SetIfChanged(m_crBack, colour))
        update();
}

void KVX_FontStatic::SetUseBackColor(bool use)
{
    if (SetIfChanged(m_bUseBackColor, use))
        update();
}

void KVX_FontStatic::SetText(const QString& text)
{
    if (text == m_strText && text == this->text())
        return;
    m_strText = text;
    setText(text);
    // The new text shows at once, even while the label's own updates are held back. A hold
    // that comes from a parent is the parent's to lift; forcing one onto the label here would
    // outlast it and leave the label frozen.
    if (testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        setUpdatesEnabled(true);
        repaint();
        setUpdatesEnabled(false);
    } else {
        repaint();
    }
}

void KVX_FontStatic::CreateTextFont()
{
    m_font = KVX_Draw::MakeLogicalFont(m_strFaceName, m_nFontHeight, IsBold() ? 900 : 400,
                                       IsItalic(), IsUnderline());
    m_font.setStrikeOut(IsStrikeOut());
    m_font.setStyleStrategy(IsAntiAlias() ? QFont::PreferAntialias : QFont::PreferDefault);
}

void KVX_FontStatic::paintEvent(QPaintEvent*)
{
    QPainter screen(this);
    const QRect rc = rect();
    KVX_Draw::KVY_MemDC dc(&screen, rc);
    dc.fillRect(rc, m_bUseBackColor ? m_crBack : palette().color(QPalette::Button));
    dc.setPen(m_crText);
    dc.setFont(m_font);
    // The text is drawn as it stands: an ampersand in a path is shown, not taken as a mnemonic.
    dc.drawText(rc, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void KVX_FontStatic::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void KVX_FontStatic::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_bPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_bPressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void KVX_FontStatic::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click starts no click.
    event->accept();
}

} // namespace KVX::KVX_Control
