/*
 * Paints a group box whose caption covers part of the frame line, with colours, font and alignment
 * that can be changed separately. The setters store a value and ask for a repaint when it differs
 * from the old one; the three font setters go through SetCaptionFont, which rebuilds m_font from
 * the stored description. Painting takes its layout from CaptionRect, which measures
 * DisplayCaption in m_font, so text, font and frame stay in step.
 */
#include "controls/CXPGroupBox.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include "controls/LogicalFont.h"
#include "controls/SetIfChanged.h"
#include "res/DialogUnits.h"

namespace KVX::KVX_Control
{

namespace
{

constexpr int kCaptionInset = 10;  // caption distance from the frame's left or right end
constexpr qreal kCornerRadius = 5; // corners of a 10 x 10 ellipse

} // namespace

CXPGroupBox::CXPGroupBox(QWidget* parent) : CXPGroupBox(QString(), parent) {}

CXPGroupBox::CXPGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    const QPalette& pal = palette();
    m_crBorder = pal.color(QPalette::Dark);
    m_crCaptionBack = pal.color(QPalette::Button);
    m_crClientBack = pal.color(QPalette::Button);
    m_crCaptionText = pal.color(QPalette::WindowText);
    // Start from the box's own font, as it was given to the widget.
    const QFontInfo info(font());
    m_strFaceName = font().family();
    // Negative means a character height in pixels, the form SetFontSize stores too. QFontInfo
    // gives a pixel size even when the font was set in points.
    m_nFontHeight = -info.pixelSize();
    m_nFontWeight = font().bold() ? 700 : 400;
    m_font = font();
}

CXPGroupBox::~CXPGroupBox() = default;

void CXPGroupBox::SetBorderColor(const QColor& colour)
{
    if (SetIfChanged(m_crBorder, colour))
        Redraw();
}

void CXPGroupBox::SetCaptionTextColor(const QColor& colour)
{
    if (SetIfChanged(m_crCaptionText, colour))
        Redraw();
}

void CXPGroupBox::SetBackgroundColor(const QColor& colour)
{
    bool changed = SetIfChanged(m_crCaptionBack, colour);
    // The call stands left of || so that it runs even when the first colour changed; the other way
    // round, short-circuiting would leave the client colour old.
    changed = SetIfChanged(m_crClientBack, colour) || changed;
    if (changed)
        Redraw();
}

void CXPGroupBox::SetFontName(const QString& face, int charset)
{
    SetCaptionFont(face, charset, m_nFontHeight, m_nFontWeight);
}

// For example, 9 points at 96 dots per inch give 9 * 96 / 72 = 12, stored as -12.
void CXPGroupBox::SetFontSize(int points)
{
    // A point size at screen resolution becomes a character height in pixels.
    SetCaptionFont(m_strFaceName, m_nCharSet, -Ombrelic::MulDiv(points, logicalDpiY(), 72),
                   m_nFontWeight);
}

void CXPGroupBox::SetFontBold(bool bold)
{
    SetCaptionFont(m_strFaceName, m_nCharSet, m_nFontHeight, bold ? 700 : 400);
}

void CXPGroupBox::SetCaptionAlignment(CaptionAlignment alignment)
{
    if (SetIfChanged(m_nAlignment, alignment))
        Redraw();
}

void CXPGroupBox::SetCaption(const QString& caption)
{
    if (SetIfChanged(m_strCaption, caption))
        Redraw();
}

QString CXPGroupBox::DisplayCaption() const
{
    if (!m_strCaption.isEmpty())
        return m_strCaption;
    // The blanks count in the measured width, so the caption's background keeps the frame line off
    // the text. An empty title stays empty, as two blanks alone would still cut the frame.
    const QString text = title();
    return text.isEmpty() ? QString() : QLatin1Char(' ') + text + QLatin1Char(' ');
}

QRect CXPGroupBox::CaptionRect() const
{
    const QString caption = DisplayCaption();
    if (caption.isEmpty())
        return QRect();
    const QFontMetrics metrics(m_font);
    const int cx = metrics.horizontalAdvance(caption);
    const int cy = metrics.height();
    const QRect rc = rect().adjusted(1, 1, -1, -1);
    // In a box 200 wide with a caption 60 wide, rc starts at 1 and is 198 wide: left gives 11,
    // centre 1 + 69 = 70, right 1 + 198 - 10 - 60 = 129.
    int left = rc.left() + kCaptionInset;
    if (m_nAlignment == AlignCenter)
        left = rc.left() + (rc.width() - cx) / 2;
    else if (m_nAlignment == AlignRight)
        left = rc.left() + rc.width() - kCaptionInset - cx;
    return QRect(left, rc.top(), cx, cy);
}

void CXPGroupBox::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const QRect rc = rect().adjusted(1, 1, -1, -1);
    const QRect caption = CaptionRect();
    const int cy = caption.height();

    // One-pixel frame line on the outermost pixels of the area below the caption's middle.
    dc.setPen(QPen(m_crBorder, 1));
    dc.setBrush(Qt::NoBrush);
    // The half pixels put the pen on pixel centres. With a box 100 high and cy 14, the line runs
    // from 8.5 to 98.5; without a caption cy is 0 and the frame takes the full height.
    const QRectF frame(rc.left() + 0.5, rc.top() + cy / 2 + 0.5, rc.width() - 1,
                       rc.height() - cy / 2 - 1);
    dc.drawRoundedRect(frame, kCornerRadius, kCornerRadius);
    if (caption.isEmpty())
        return;

    // The caption's own background cuts the frame line behind it.
    dc.fillRect(caption, m_crCaptionBack);
    dc.setFont(m_font);
    dc.setPen(m_crCaptionText);
    dc.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                DisplayCaption());
}

void CXPGroupBox::SetCaptionFont(const QString& face, int charset, int height, int weight)
{
    // Until the first build m_font is still the widget's own font, so equal values alone must not
    // end the call.
    if (m_bFontMade && face == m_strFaceName && charset == m_nCharSet && height == m_nFontHeight &&
        weight == m_nFontWeight)
        return;
    m_strFaceName = face;
    m_nCharSet = charset;
    m_nFontHeight = height;
    m_nFontWeight = weight;
    m_font = KVX_Draw::MakeLogicalFont(m_strFaceName, m_nFontHeight, m_nFontWeight);
    m_bFontMade = true;
    Redraw();
}

void CXPGroupBox::Redraw()
{
    // The inside is not filled, so the parent's area behind the box is repainted as well.
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
    update();
}

} // namespace KVX::KVX_Control
