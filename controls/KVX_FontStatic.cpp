#include "controls/KVX_FontStatic.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/KVY_MemDC.h"
#include "controls/LogicalFont.h"

namespace KVX::KVX_Control
{

KVX_FontStatic::KVX_FontStatic(QWidget* parent) : KVX_FontStatic(QString(), parent) {}

KVX_FontStatic::KVX_FontStatic(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // The whole area is painted in one go, nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KVX_FontStatic::~KVX_FontStatic() = default;

void KVX_FontStatic::SetFontStyle(const QString& face, int height, const QColor& colour,
                                  unsigned flags)
{
    m_strFaceName = face;
    m_nFontHeight = height;
    m_crText = colour;
    // Flags only add: a style set earlier stays when a later call leaves its bit out.
    m_bBold = m_bBold || (flags & FontBold);
    m_bItalic = m_bItalic || (flags & FontItalic);
    m_bUnderline = m_bUnderline || (flags & FontUnderline);
    m_bStrikeOut = m_bStrikeOut || (flags & FontStrikeOut);
    m_bAntiAlias = m_bAntiAlias || (flags & FontAntiAlias);
}

void KVX_FontStatic::SetText(const QString& text)
{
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

QFont KVX_FontStatic::TextFont() const
{
    QFont font = KVX_Draw::MakeLogicalFont(m_strFaceName, m_nFontHeight, m_bBold ? 900 : 400,
                                           m_bItalic, m_bUnderline);
    font.setStrikeOut(m_bStrikeOut);
    font.setStyleStrategy(m_bAntiAlias ? QFont::PreferAntialias : QFont::PreferDefault);
    return font;
}

void KVX_FontStatic::paintEvent(QPaintEvent*)
{
    QPainter screen(this);
    const QRect rc = rect();
    KVX_Draw::KVY_MemDC dc(&screen, rc);
    dc.fillRect(rc, m_bUseBackColor ? m_crBack : palette().color(QPalette::Button));
    dc.setPen(m_crText);
    dc.setFont(TextFont());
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

} // namespace KVX::KVX_Control
