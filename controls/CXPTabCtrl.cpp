/*
 * Draws a row of equal tabs above a pane and keeps track of which tab is selected and which is
 * under the mouse. Tab positions are computed from the index and the common item size in
 * GetItemRect, which both painting and hit testing use, so the two agree. Mouse and arrow keys go
 * through SelectByUser, which sends the signals, while SetCurSel changes the selection silently.
 * Inserting or deleting tabs shifts the selected index so that it keeps naming the same tab, and
 * clears the hot one. Images live in a separate list that tabs refer to by number.
 */
#include "controls/CXPTabCtrl.h"

#include <algorithm>

#include <QBitmap>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "controls/ControlLooks.h"
#include "controls/FocusIndicator.h"
#include "controls/PixmapSource.h"

namespace
{

// Room above and left of the tab row, so the selected tab can stand 2 pixels larger.
constexpr int kMargin = 2;
// Not more than kMargin, or the selected tab would be cut off at the top and at the left of the
// first tab.
constexpr int kGrow = 2;
constexpr int kImageInset = 6;

using KVX::KVX_Control::ControlLooks::kTab;
using KVX::KVX_Control::ControlLooks::TabStateLook;

// Outline of a tab with rounded top corners, open at the bottom when `open`.
QPainterPath TabOutline(const QRectF& r, qreal radius, bool open)
{
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom());
    // DrawTab fills the closed shape but strokes the open one, so that no line separates the
    // selected tab from the pane.
    if (!open)
        path.closeSubpath();
    return path;
}

} // namespace

CXPTabCtrl::CXPTabCtrl(QWidget* parent) : QWidget(parent), m_itemSize(kTab.itemSize)
{
    // The program's face at 11-pixel characters: the longest tab text ("메타태그 삭제") fits
    // beside its image in a 100-pixel tab.
    setFont(KVX::KVX_Control::ControlLooks::MakeFont(kTab.font, logicalDpiY()));
    setMouseTracking(true);
    // The Tab key gives focus but a click does not, so picking a tab with the mouse leaves the
    // focus where it was.
    setFocusPolicy(Qt::TabFocus);
    KVX::KVX_Control::FocusIndicator::Track(*this);
}

CXPTabCtrl::~CXPTabCtrl() = default;

int CXPTabCtrl::InsertItem(int index, const QString& text, int image)
{
    // A negative index is refused, while one past the end is clamped: with 3 tabs, index 9 becomes
    // 3 and the tab is appended. The first tab added is not selected by itself; the owner calls
    // SetCurSel.
    if (index < 0)
        return -1;
    index = std::min(index, GetItemCount());
    m_items.insert(m_items.begin() + index, Item{text, image});
    // The selection stays on the same tab.
    if (m_nCurSel >= index)
        ++m_nCurSel;
    // The old number may now name another tab; the next mouse move finds the hot one again.
    m_nHot = -1;
    updateGeometry();
    update();
    return index;
}

bool CXPTabCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    m_items.erase(m_items.begin() + index);
    // Deleting the selected tab leaves none selected and sends no signal, so the owner has to
    // choose the next one. Deleting a tab before it moves the index down: selection 2 becomes 1
    // when tab 0 goes.
    if (m_nCurSel == index)
        m_nCurSel = -1;
    else if (m_nCurSel > index)
        --m_nCurSel;
    m_nHot = -1;
    update();
    return true;
}

void CXPTabCtrl::DeleteAllItems()
{
    m_items.clear();
    m_nCurSel = -1;
    m_nHot = -1;
    update();
}

QString CXPTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? ItemAt(index).text : QString();
}

int CXPTabCtrl::GetItemImage(int index) const
{
    return index >= 0 && index < GetItemCount() ? ItemAt(index).image : -1;
}

int CXPTabCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    // The result is also -1 when no tab was selected before, so -1 alone does not prove that the
    // call failed.
    const int previous = m_nCurSel;
    m_nCurSel = index;
    update();
    return previous;
}

QSize CXPTabCtrl::SetItemSize(const QSize& size)
{
    const QSize previous = m_itemSize;
    // Each side is kept at 1 pixel or more, so 0 x 24 becomes 1 x 24.
    m_itemSize = size.expandedTo(QSize(1, 1));
    updateGeometry();
    update();
    return previous;
}

QRect CXPTabCtrl::GetItemRect(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return {};
    // With 100 x 24 tabs, tab 2 starts at x = 2 + 2 * 100 = 202 and y = 2.
    return {kMargin + index * m_itemSize.width(), kMargin, m_itemSize.width(), m_itemSize.height()};
}

int CXPTabCtrl::HitTest(const QPoint& point) const
{
    // The selected tab stands larger, so it is found first.
    if (m_nCurSel >= 0 && GetItemRect(m_nCurSel).adjusted(-kGrow, -kGrow, kGrow, 0).contains(point))
        return m_nCurSel;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).contains(point))
            return i;
    return -1;
}

QRect CXPTabCtrl::GetDisplayRect() const
{
    const int top = kMargin + m_itemSize.height();
    // For a 400 x 300 control with 24-pixel tabs the pane starts at y = 26, and its inside is 392
    // x 266 at (4, 30).
    return QRect(0, top, width(), height() - top).adjusted(4, 4, -4, -4);
}

bool CXPTabCtrl::SetImageList(const QPixmap& strip, int imageWidth, const QColor& mask)
{
    if (strip.isNull() || imageWidth < 1)
        return false;
    std::vector<QPixmap> images;
    const QSize size = KVX::KVX_Draw::LogicalSize(strip);
    // Only whole images are cut: a strip 50 wide with 16-pixel images gives three, and the last 2
    // columns are ignored. They collect in a local list, so a failure leaves the current one
    // untouched.
    for (int x = 0; x + imageWidth <= size.width(); x += imageWidth) {
        QPixmap image =
            strip.copy(KVX::KVX_Draw::DeviceSource(strip, QRect(x, 0, imageWidth, size.height())));
        image.setDevicePixelRatio(strip.devicePixelRatio());
        image.setMask(image.createMaskFromColor(mask, Qt::MaskInColor));
        images.push_back(image);
    }
    if (images.empty())
        return false;
    m_images = std::move(images);
    update();
    return true;
}

QSize CXPTabCtrl::sizeHint() const
{
    // An empty control still asks for the width of one tab. Three 100 x 24 tabs give 304 x 66.
    return {kMargin * 2 + std::max(1, GetItemCount()) * m_itemSize.width(),
            kMargin + m_itemSize.height() + 40};
}

void CXPTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const int paneTop = kMargin + m_itemSize.height();
    const QRect pane(0, paneTop, width(), height() - paneTop);
    painter.fillRect(pane, kTab.pane);
    painter.setPen(kTab.rest.border);
    painter.drawRect(pane.adjusted(0, 0, -1, -1));

    for (int i = 0; i < GetItemCount(); ++i)
        if (i != m_nCurSel)
            DrawTab(painter, i);
    // Drawn last, because the enlarged tab overlaps its neighbours and must cover the pane's top
    // line beneath it.
    if (m_nCurSel >= 0)
        DrawTab(painter, m_nCurSel);
}

void CXPTabCtrl::DrawTab(QPainter& painter, int index) const
{
    const bool selected = index == m_nCurSel;
    const bool hot = !selected && index == m_nHot;
    const TabStateLook& look = selected ? kTab.selected : hot ? kTab.hot : kTab.rest;
    const QRect normal = GetItemRect(index);
    // The selected tab grows 2 pixels all round; its lower edge runs into the pane.
    const QRect r = selected ? normal.adjusted(-kGrow, -kGrow, kGrow, kGrow) : normal;
    // Half a pixel inwards puts the one-pixel pen on pixel centres, so the antialiased lines stay
    // sharp.
    const QRectF outline = QRectF(r).adjusted(0.5, 0.5, -0.5, selected ? 0 : -0.5);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, look.fillTop);
    fill.setColorAt(1, look.fillBottom);
    painter.fillPath(TabOutline(outline, 3, false), fill);
    painter.setPen(QPen(look.border, 1));
    painter.drawPath(TabOutline(outline, 3, true));
    if (!selected)
        painter.drawLine(QPointF(outline.left(), outline.bottom()),
                         QPointF(outline.right(), outline.bottom()));
    if (selected) {
        // An accent along the top edge marks the page in front.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kTab.accent);
        painter.drawPath(TabOutline(QRectF(r.left(), r.top(), r.width(), 3), 2, false));
    }
    painter.restore();
    if (selected)
        KVX::KVX_Control::FocusIndicator::Draw(painter, *this, r);

    // The contents stay where they are on the normal tab, whether or not it is selected.
    int textLeft = normal.left() + kImageInset;
    const int image = ItemAt(index).image;
    // InsertItem does not check image numbers, so a number without an image draws the text alone,
    // and the image list may be set after the tabs.
    if (image >= 0 && image < GetImageCount()) {
        const QPixmap& pixmap = ImageAt(image);
        painter.drawPixmap(normal.left() + kImageInset,
                           normal.top() +
                               (normal.height() - KVX::KVX_Draw::LogicalSize(pixmap).height()) / 2 +
                               (selected ? 1 : 0),
                           pixmap);
        textLeft += KVX::KVX_Draw::LogicalSize(pixmap).width() + 2;
    }
    // The text is centred in what the image leaves free. In tab 0 with a 16-pixel image, textLeft
    // is 8 + 16 + 2 = 26 and the width 101 - 3 - 26 + 1 = 73, ending 3 pixels before the tab's
    // edge.
    const QRect textBox(textLeft, normal.top() + (selected ? 1 : 0),
                        normal.right() - 3 - textLeft + 1, normal.height());
    painter.setFont(font());
    painter.setPen(look.text);
    const QString text =
        painter.fontMetrics().elidedText(ItemAt(index).text, Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void CXPTabCtrl::SelectByUser(int index)
{
    // This also takes the -1 that HitTest returns for a click beside the tabs.
    if (index < 0 || index >= GetItemCount() || index == m_nCurSel)
        return;
    m_nPrevSel = m_nCurSel;
    // Sent while GetCurSel still gives the old tab (-1 if none), and a slot cannot refuse the
    // change. The index was checked before this point, so slots must not remove tabs here.
    emit selChanging(m_nCurSel);
    m_nCurSel = index;
    update();
    emit selChanged(index);
}

void CXPTabCtrl::SetHot(int index)
{
    if (m_nHot == index)
        return;
    m_nHot = index;
    update();
}

void CXPTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SelectByUser(HitTest(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void CXPTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    SetHot(HitTest(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void CXPTabCtrl::leaveEvent(QEvent* event)
{
    SetHot(-1);
    QWidget::leaveEvent(event);
}

void CXPTabCtrl::keyPressEvent(QKeyEvent* event)
{
    // With nothing selected, Right picks tab 0 because -1 + 1 = 0. At either end the key goes to
    // QWidget, which lets the parent have it.
    if (event->key() == Qt::Key_Left && m_nCurSel > 0)
        SelectByUser(m_nCurSel - 1);
    else if (event->key() == Qt::Key_Right && m_nCurSel + 1 < GetItemCount())
        SelectByUser(m_nCurSel + 1);
    else
        QWidget::keyPressEvent(event);
}
