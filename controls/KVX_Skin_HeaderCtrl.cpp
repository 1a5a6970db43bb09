#include "controls/KVX_Skin_HeaderCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlLooks.h"
#include "controls/KVY_MemDC.h"
#include "controls/PixmapSource.h"
#include "res/ResourceLoader.h"

namespace KVX::KVX_Control
{

using ControlLooks::kHeader;

namespace
{

// Stand-in for a missing strip: a blue top row over near-white, and for the divider a grey
// right column.
QPixmap BuiltInStrip(int width, bool divider)
{
    QImage image(width, 24, QImage::Format_RGB32);
    image.fill(kHeader.builtIn.face);
    for (int x = 0; x < width; ++x)
        image.setPixelColor(x, 0, kHeader.builtIn.topLine);
    if (divider)
        for (int y = 1; y < image.height(); ++y)
            image.setPixelColor(width - 1, y, kHeader.builtIn.divider);
    return QPixmap::fromImage(image);
}

// The strip's picture, or the built-in one when the strip holds none.
QPixmap StripOrBuiltIn(const KVX_Bitmap& strip, int builtInWidth, bool divider)
{
    if (!strip.IsNull() && strip.GetWidth() > 0 && strip.GetHeight() > 0)
        return strip.GetPixmap();
    return BuiltInStrip(builtInWidth, divider);
}

} // namespace

KVX_Skin_HeaderCtrl::KVX_Skin_HeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    m_font = ControlLooks::MakeFont(kHeader.font, logicalDpiY());
    setFont(m_font);
    UpdateDrawnStrips();
    setFixedHeight(kHeight);
    setDefaultAlignment(Qt::AlignCenter);
    setHighlightSections(false);
}

KVX_Skin_HeaderCtrl::~KVX_Skin_HeaderCtrl() = default;

QSize KVX_Skin_HeaderCtrl::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), kHeight);
}

void KVX_Skin_HeaderCtrl::LoadSkin()
{
    LoadSkin(kHeader.strips.first, kHeader.strips.back, kHeader.strips.divider);
}

void KVX_Skin_HeaderCtrl::LoadSkin(int firstId, int backId, int dividerId)
{
    const auto strip = [](int id) { return Ombrelic::LoadBitmapResource(id); };
    SetStrips(strip(firstId), strip(backId), strip(dividerId));
}

void KVX_Skin_HeaderCtrl::SetStrips(const QPixmap& first, const QPixmap& back,
                                    const QPixmap& divider)
{
    m_bmpFirst.Attach(first);
    m_bmpBack.Attach(back);
    m_bmpDivider.Attach(divider);
    UpdateDrawnStrips();
    viewport()->update();
}

void KVX_Skin_HeaderCtrl::UpdateDrawnStrips()
{
    m_drawnFirst = StripOrBuiltIn(m_bmpFirst, 1, false);
    m_drawnBack = StripOrBuiltIn(m_bmpBack, 1, false);
    m_drawnDivider = StripOrBuiltIn(m_bmpDivider, 2, true);
}

const QFont& KVX_Skin_HeaderCtrl::TitleFont()
{
    // Made again only when the header lands on a screen of another resolution.
    if (m_titleFontDpi != logicalDpiY()) {
        m_titleFontDpi = logicalDpiY();
        m_titleFont = ControlLooks::MakeFont(kHeader.title, m_titleFontDpi);
    }
    return m_titleFont;
}

void KVX_Skin_HeaderCtrl::paintEvent(QPaintEvent*)
{
    QWidget* target = viewport();
    QPainter screen(target);
    const QRect rc = target->rect();
    KVX_Draw::KVY_MemDC dc(&screen, rc);

    const QPixmap& first = m_drawnFirst;
    const QPixmap& back = m_drawnBack;
    const QPixmap& divider = m_drawnDivider;
    const int wA = KVX_Draw::LogicalSize(first).width();
    const int wB = KVX_Draw::LogicalSize(back).width();
    const int wC = KVX_Draw::LogicalSize(divider).width();

    // The background runs across the whole width, also right of the last column.
    dc.drawPixmap(rc, back);

    const QFont& font = TitleFont();
    dc.setFont(font);
    dc.setPen(kHeader.titleText);
    const QFontMetrics metrics(font);
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i) || sectionSize(i) <= 0)
            continue;
        const int left = sectionViewportPosition(i);
        const int width = sectionSize(i);
        const int right = left + width;
        const int h = rc.height();

        if (visualIndex(i) == 0)
            dc.drawPixmap(QRect(left, 0, wA, h), first);
        else
            dc.drawPixmap(QRect(left + wA, 0, wB, h), back);
        if (width - 4 > 0)
            dc.drawPixmap(QRect(left + wA, 0, width - 4, h), back);
        dc.drawPixmap(QRect(right - wC, 0, wC, h), divider);

        // Titles are always centred, whatever alignment the column was given.
        const QRect textRect = QRect(left, 0, width, h).adjusted(2, 3, -2, -2);
        const QString title =
            model() ? model()->headerData(i, orientation()).toString() : QString();
        dc.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                    metrics.elidedText(title, Qt::ElideRight, textRect.width()));
    }
}

void KVX_Skin_HeaderCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // No automatic sizing of a column on a double click at its divider.
    event->accept();
}

void KVX_Skin_HeaderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bAllowResizeCursor) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    // Let the header track the mouse but keep whatever cursor was there.
    const bool hadCursor = testAttribute(Qt::WA_SetCursor);
    const QCursor previous = cursor();
    QHeaderView::mouseMoveEvent(event);
    if (hadCursor)
        setCursor(previous);
    else
        unsetCursor();
}

} // namespace KVX::KVX_Control
