/*
 * Builds a report list on QTableWidget: index-checked row and column calls on top, custom painting
 * below. CellPainter paints each cell from the row colours and the selection state, and a font
 * change sets a new row height through changeEvent. Selection changes arrive from the selection
 * model in OnSelectionChanged, which turns cell ranges into one ItemChanged per row and stays
 * silent while m_bDeleting is set. At fractional screen ratios a transparent child widget, kept in
 * step by resizeEvent and showEvent, paints the outer frame again over the viewport.
 */
#include "controls/KVX_ListCtrlEx.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include "controls/ControlLooks.h"
#include "controls/KVX_Skin_HeaderCtrl.h"
#include "controls/SetIfChanged.h"

namespace KVX::KVX_Control
{

using ControlLooks::kList;

const QColor KVX_ListCtrlEx::kSelectedRow = kList.selectedRow;

namespace
{

// Draws one cell: its background (selection blue, else the row colour), then its text in black,
// 2 pixels in, on one vertically centred line, cut at the cell's edge. Nothing else: no focus
// frame, no system selection colour.
class CellPainter : public QStyledItemDelegate
{
  public:
    explicit CellPainter(KVX_ListCtrlEx* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect cell = option.rect;
        // Row 0 counts as even, row 1 as odd; selection overrides both colours.
        QColor back = index.row() % 2 ? m_list->GetOddRowColor() : m_list->GetEvenRowColor();
        if (option.state & QStyle::State_Selected)
            back = KVX_ListCtrlEx::kSelectedRow;
        painter->save();
        painter->fillRect(cell, back);
        painter->setClipRect(cell);
        painter->setFont(option.font);
        painter->setPen(kList.text);
        painter->drawText(cell.adjusted(kList.textInset, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

  private:
    KVX_ListCtrlEx* m_list;
};

// Collects the row numbers of a selection in ascending order. A row can lie in several ranges, for
// example when its cells were selected separately, and the set keeps it once: ranges 2 to 4 and 4
// to 5 give 2, 3, 4, 5.
std::set<int> RowsOf(const QItemSelection& selection)
{
    std::set<int> rows;
    for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    return rows;
}

} // namespace

KVX_ListCtrlEx::KVX_ListCtrlEx(QWidget* parent)
    : QTableWidget(parent), m_header(new KVX_Skin_HeaderCtrl(this)), m_crEvenRow(kList.evenRow),
      m_crOddRow(kList.oddRow)
{
    // A missing strip is no error: the header then draws its built-in ones.
    m_header->LoadSkin();
    // Without clickable sections a click on a title does not select the whole column; the borders
    // can still be dragged to change widths.
    m_header->setSectionsClickable(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The view does not take ownership of a delegate; the list passed to the constructor becomes
    // its parent and deletes it.
    setItemDelegate(new CellPainter(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QPalette pal = palette();
    // Base fills the part of the viewport that no cell covers.
    pal.setColor(QPalette::Base, kList.base);
    setPalette(pal);

    UpdateRowHeight();
    // The connection belongs to the present selection model. If another one were installed,
    // ItemChanged would stop until it is connected too.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KVX_ListCtrlEx::OnSelectionChanged);
}

KVX_ListCtrlEx::~KVX_ListCtrlEx() = default;

int KVX_ListCtrlEx::InsertColumn(int nCol, const QString& heading, Qt::Alignment format, int nWidth)
{
    if (nCol < 0)
        return -1;
    // A position past the end is pulled back to append: 9 in a list of 3 columns becomes 3.
    nCol = std::min(nCol, columnCount());
    insertColumn(nCol);
    auto* item = new QTableWidgetItem(heading);
    item->setTextAlignment(format);
    setHorizontalHeaderItem(nCol, item);
    // The default of -1 leaves the new column at the header's default width.
    if (nWidth >= 0)
        setColumnWidth(nCol, nWidth);
    return nCol;
}

bool KVX_ListCtrlEx::SetColumnWidth(int nCol, int cx)
{
    if (nCol < 0 || nCol >= columnCount() || cx < 0)
        return false;
    setColumnWidth(nCol, cx);
    return true;
}

int KVX_ListCtrlEx::GetColumnWidth(int nCol) const
{
    return nCol >= 0 && nCol < columnCount() ? columnWidth(nCol) : 0;
}

int KVX_ListCtrlEx::GetColumnCount() const
{
    return columnCount();
}

// Adds the row first and then fills column 0 through SetItemText. Columns should exist by then:
// without column 0 the row is still added and its index returned, but the text is not stored.
int KVX_ListCtrlEx::InsertItem(int nItem, const QString& text)
{
    if (nItem < 0)
        return -1;
    nItem = std::min(nItem, rowCount());
    insertRow(nItem);
    SetItemText(nItem, 0, text);
    return nItem;
}

bool KVX_ListCtrlEx::SetItemText(int nItem, int nSubItem, const QString& text)
{
    if (nItem < 0 || nItem >= rowCount() || nSubItem < 0 || nSubItem >= columnCount())
        return false;
    // An existing cell keeps its item, flags and alignment; only its text changes. A cell has no
    // item until its first text.
    if (QTableWidgetItem* cell = item(nItem, nSubItem)) {
        cell->setText(text);
        return true;
    }
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setItem(nItem, nSubItem, cell);
    return true;
}

// Returns an empty string both for a cell that was never filled and for an index out of range,
// since item() gives null in either case.
QString KVX_ListCtrlEx::GetItemText(int nItem, int nSubItem) const
{
    const QTableWidgetItem* cell = item(nItem, nSubItem);
    return cell ? cell->text() : QString();
}

bool KVX_ListCtrlEx::DeleteItem(int nItem)
{
    if (nItem < 0 || nItem >= rowCount())
        return false;
    // The view would hand the selection of a removed row on to its neighbour; a deleted row
    // simply takes its selection with it, and deleting is no selection change to report.
    QList<int> keep;
    // The selection has to be read before the row goes. Rows below the deleted one move up by one:
    // with 1, 3 and 5 selected, deleting row 3 keeps 1 and 4.
    for (int row : GetSelectedItems())
        if (row != nItem)
            keep << (row > nItem ? row - 1 : row);
    // Covers both the removal and the reselection below, and returns to its earlier value on
    // leaving the function.
    const QScopedValueRollback<bool> quiet(m_bDeleting, true);
    removeRow(nItem);
    QItemSelection selection;
    for (int row : keep)
        selection.select(model()->index(row, 0), model()->index(row, columnCount() - 1));
    // ClearAndSelect replaces whatever selection the view made during the removal; with nothing to
    // keep, it just clears it.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    return true;
}

bool KVX_ListCtrlEx::DeleteAllItems()
{
    // Removing selected rows makes the selection model report them as deselected; the flag keeps
    // that from going out as ItemChanged. Columns and their titles stay.
    const QScopedValueRollback<bool> quiet(m_bDeleting, true);
    setRowCount(0);
    return true;
}

int KVX_ListCtrlEx::GetItemCount() const
{
    return rowCount();
}

// Counts rows, not cells: one selected row in a list of three columns counts as 1.
int KVX_ListCtrlEx::GetSelectedCount() const
{
    return static_cast<int>(GetSelectedItems().size());
}

QList<int> KVX_ListCtrlEx::GetSelectedItems() const
{
    const std::set<int> rows = RowsOf(selectionModel()->selection());
    return QList<int>(rows.begin(), rows.end());
}

// Selecting also makes the row the current one, while deselecting leaves the current row where it
// is. Fails without columns, because a row then has no cell to select.
bool KVX_ListCtrlEx::SetItemSelected(int nItem, bool bSelected)
{
    if (nItem < 0 || nItem >= rowCount() || columnCount() == 0)
        return false;
    const QModelIndex index = model()->index(nItem, 0);
    if (bSelected)
        selectionModel()->setCurrentIndex(index,
                                          (selectionMode() == QAbstractItemView::SingleSelection
                                               ? QItemSelectionModel::ClearAndSelect
                                               : QItemSelectionModel::Select) |
                                              QItemSelectionModel::Rows);
    else
        selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool KVX_ListCtrlEx::IsItemSelected(int nItem) const
{
    return nItem >= 0 && nItem < rowCount() && columnCount() > 0 &&
           selectionModel()->isRowSelected(nItem, QModelIndex());
}

bool KVX_ListCtrlEx::EnsureVisible(int nItem, bool bPartialOK)
{
    if (nItem < 0 || nItem >= rowCount() || columnCount() == 0)
        return false;
    const QModelIndex index = model()->index(nItem, 0);
    // The cell in column 0 stands for the row, and a single visible pixel of it is enough.
    if (bPartialOK && visualRect(index).intersects(viewport()->rect()))
        return true;
    scrollTo(index, QAbstractItemView::EnsureVisible);
    return true;
}

// Replaces the whole style word instead of adding to it, so leaving out LVS_EX_GRIDLINES turns the
// grid off. The other bits are only stored.
void KVX_ListCtrlEx::SetExtendedStyle(unsigned styles)
{
    m_nExtendedStyle = styles;
    setShowGrid(styles & LVS_EX_GRIDLINES);
}

void KVX_ListCtrlEx::SetListFont()
{
    m_font = ControlLooks::MakeFont(kList.font, logicalDpiY());
    // The new font reaches the row height through changeEvent.
    setFont(m_font);
}

void KVX_ListCtrlEx::SetRowColors(const QColor& even, const QColor& odd)
{
    bool changed = SetIfChanged(m_crEvenRow, even);
    // SetIfChanged stands first so that it runs even when the even colour has changed; the other
    // way round, || would skip storing the odd colour.
    changed = SetIfChanged(m_crOddRow, odd) || changed;
    // Cells are painted on the viewport, so the viewport is what needs the update.
    if (changed)
        viewport()->update();
}

void KVX_ListCtrlEx::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateRowHeight();
}

// Draws the list's frame above the viewport and the scroll bars; lets the mouse through.
class KVX_ListCtrlEx::FrameOverlay : public QWidget
{
  public:
    explicit FrameOverlay(KVX_ListCtrlEx* list) : QWidget(list), m_list(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_list->DrawFrameOver(painter);
    }

  private:
    KVX_ListCtrlEx* m_list;
};

void KVX_ListCtrlEx::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    UpdateFrameOverlay();
}

void KVX_ListCtrlEx::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    // The pixel ratio depends on the screen the window is on, so it is looked at again when the
    // list appears.
    UpdateFrameOverlay();
}

void KVX_ListCtrlEx::UpdateFrameOverlay()
{
    const qreal ratio = devicePixelRatioF();
    // True for ratios such as 1.25 or 1.5, false for 1 or 2.
    const bool needed = frameWidth() > 0 && ratio != std::floor(ratio);
    if (!needed) {
        delete m_frameOverlay;
        m_frameOverlay = nullptr;
        return;
    }
    if (m_frameOverlay == nullptr)
        m_frameOverlay = new FrameOverlay(this);
    m_frameOverlay->setGeometry(rect());
    m_frameOverlay->raise();
    // A child made after its parent is already visible stays hidden until it is shown explicitly.
    m_frameOverlay->show();
    m_frameOverlay->update();
}

void KVX_ListCtrlEx::DrawFrameOver(QPainter& painter)
{
    // The frame as the style draws it at ratio 1 gives the colour of each outer line.
    QImage plain(size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the frame is drawn into it.
    plain.fill(Qt::transparent);
    {
        QPainter framePainter(&plain);
        drawFrame(&framePainter);
    }
    const int w = width();
    const int h = height();
    // Colours are sampled at the middle of each side, away from the corners where two lines meet.
    const QColor left = plain.pixelColor(0, h / 2);
    const QColor right = plain.pixelColor(w - 1, h / 2);
    const QColor top = plain.pixelColor(w / 2, 0);
    const QColor bottom = plain.pixelColor(w / 2, h - 1);

    // Each line one whole pixel of the screen wide, on the outermost pixels the list covers
    // entirely (a pixel it covers only in part is clipped away or shared with a neighbour).
    const QTransform toDevice = painter.deviceTransform();
    const QTransform toLogical = toDevice.inverted();
    const QRectF device = toDevice.mapRect(QRectF(rect()));
    // Rounds inwards to whole pixels. A list covering 12.5 to 138.75 on the device gets l = 13 and
    // r = 137, the first and last pixels that lie fully inside.
    const int l = static_cast<int>(std::ceil(device.left()));
    const int t = static_cast<int>(std::ceil(device.top()));
    const int r = static_cast<int>(std::floor(device.right())) - 1;
    const int b = static_cast<int>(std::floor(device.bottom())) - 1;
    const auto line = [&](int x0, int y0, int x1, int y1, const QColor& colour) {
        // The end pixels are inclusive, hence the + 1. The rectangle is mapped back because the
        // painter expects logical coordinates.
        painter.fillRect(toLogical.mapRect(QRectF(x0, y0, x1 - x0 + 1, y1 - y0 + 1)), colour);
    };
    line(l, t, r, t, top);
    line(l, b, r, b, bottom);
    // The sides come last and so take the corner pixels.
    line(l, t, l, b, left);
    line(r, t, r, b, right);
}

void KVX_ListCtrlEx::OnSelectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected)
{
    if (m_bDeleting)
        return;
    // The model passes only the difference, so unchanged rows are not reported: a click on row 5
    // while row 2 is selected emits (2, false), then (5, true).
    for (int row : RowsOf(deselected))
        emit ItemChanged(row, false);
    for (int row : RowsOf(selected))
        emit ItemChanged(row, true);
}

void KVX_ListCtrlEx::UpdateRowHeight()
{
    // The minimum is lowered first, because the header's own minimum could otherwise hold the rows
    // taller than asked. A font height of 16 then gives rows of 20 pixels.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

} // namespace KVX::KVX_Control
