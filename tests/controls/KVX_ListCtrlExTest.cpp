/*
 * Drives the list control through its column, row, font, selection and deletion calls, and checks
 * both what it returns and what it draws. Tests that need a filled list build an ImageList, which
 * puts three rows into a control on a window. Drawing is checked by grabbing the control into an
 * image, finding a cell with Cell and comparing colours there. Tests that depend on focus, mouse
 * clicks or scrolling show the window first and wait for it. No list outlives its test or loop
 * pass, so selections and styles do not carry over.
 */
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <type_traits>

#include "ListsPixels.h"
#include "controls/KVX_ListCtrlEx.h"
#include "controls/KVX_Skin_HeaderCtrl.h"

using KVX::KVX_Control::CProgressEntry;
using KVX::KVX_Control::KVX_ListCtrlEx;
using namespace ListsPixels;

// Deleting a derived object through a base pointer is undefined without a virtual destructor, so
// losing it must stop the build.
static_assert(std::has_virtual_destructor_v<CProgressEntry>);

namespace
{

// These are compared channel by channel with no tolerance, so a blended or slightly different
// shade fails.
const QColor kSelected(19, 148, 198);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// The image list of a page: four columns, grid lines, full-row selection, the list font, and
// three rows.
struct ImageList {
    // The window has to be declared first. Members are destroyed in reverse order, so both
    // children leave the window before its own destructor runs, which would otherwise delete them
    // as heap objects.
    QWidget window;
    KVX_ListCtrlEx list{&window};
    QWidget other{&window};

    ImageList()
    {
        window.resize(460, 260);
        list.setGeometry(0, 0, 450, 200);
        other.setGeometry(0, 210, 50, 20);
        other.setFocusPolicy(Qt::StrongFocus);
        const struct {
            const char* heading;
            Qt::Alignment format;
            int width;
        } columns[] = {{"No", Qt::AlignHCenter, 50},
                       {"파일명", Qt::AlignHCenter, 120},
                       {"경로", Qt::AlignLeft, 200},
                       {"태그유무", Qt::AlignHCenter, 60}};
        int index = 0;
        for (const auto& c : columns) {
            const QString heading = QString::fromUtf8(c.heading);
            // The width given here is 8 pixels per UTF-8 byte of the heading: "No" gives 16, and a
            // heading of three Hangul syllables is 9 bytes and gives 72. SetColumnWidth then
            // replaces it, so the columns end at 50 + 120 + 200 + 60 = 430 pixels, less than the
            // list's 450.
            list.InsertColumn(index, heading, c.format,
                              8 * static_cast<int>(heading.toUtf8().size()));
            list.SetColumnWidth(index, c.width);
            ++index;
        }
        // Adds the two flags to the current style, because SetExtendedStyle replaces the whole
        // value.
        list.SetExtendedStyle(list.GetExtendedStyle() | KVX_ListCtrlEx::LVS_EX_GRIDLINES |
                              KVX_ListCtrlEx::LVS_EX_FULLROWSELECT);
        list.SetListFont();
        list.setSelectionMode(QAbstractItemView::SingleSelection);
        for (int row = 0; row < 3; ++row) {
            list.InsertItem(row, QString::number(row + 1));
            list.SetItemText(row, 1, QStringLiteral("사진%1.jpg").arg(row));
            list.SetItemText(row, 2, QStringLiteral("/photos/사진%1.jpg").arg(row));
            list.SetItemText(row, 3, row == 1 ? QStringLiteral("있음") : QStringLiteral("없음"));
        }
    }

    // A cell in the list's own coordinates.
    QRect Cell(int row, int col) const
    {
        // visualItemRect answers in viewport coordinates, while a grab covers the whole control
        // with its header. Without the shift, a cell would be looked up too high in the image.
        const QRect r = list.visualItemRect(list.item(row, col));
        return r.translated(list.viewport()->geometry().topLeft());
    }

    // Works on a window that was not shown, since grab renders the widget itself. Cell coordinates
    // match image pixels only at a device pixel ratio of 1.
    QImage Grab() { return list.grab().toImage(); }
};

// A spot of the cell's background that no text reaches: its last pixels.
QPoint BackgroundSpot(const QRect& cell)
{
    // QRect::right() is the last pixel inside, so a cell covering x 0 to 49 gives x = 48. Staying
    // one pixel off the right and top edges keeps the spot clear of the borders.
    return QPoint(cell.right() - 1, cell.top() + 1);
}

} // namespace

TEST(KVX_ListCtrlExTest, Defaults)
{
    KVX_ListCtrlEx list;
    EXPECT_EQ(list.GetEvenRowColor(), kWhite);
    EXPECT_EQ(list.GetOddRowColor(), kWhite);
    EXPECT_TRUE(list.GetProgressEntries().empty());
    ASSERT_NE(list.GetHeaderCtrl(), nullptr);
    EXPECT_EQ(list.horizontalHeader(), list.GetHeaderCtrl());
    EXPECT_TRUE(list.GetHeaderCtrl()->IsResizeCursorAllowed());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedCount(), 0);
}

TEST(KVX_ListCtrlExTest, HeaderSkinComesFromTheResources)
{
    KVX_ListCtrlEx list;
    const struct {
        const KVX::KVX_Control::KVX_Bitmap& strip;
        int id;
    } strips[] = {{list.GetHeaderCtrl()->GetFirstStrip(), 20002},
                  {list.GetHeaderCtrl()->GetBackStrip(), 20003},
                  {list.GetHeaderCtrl()->GetDividerStrip(), 20004}};
    for (const auto& s : strips) {
        SCOPED_TRACE(s.id);
        const QImage expected(KVX::KVX_Control::KVX_Bitmap::ResourcePath(s.id));
        // Two null images compare equal, so a missing resource would otherwise pass unnoticed.
        ASSERT_FALSE(expected.isNull());
        // QImage equality also takes the format into account, and the trip through a pixmap may
        // change it. Converting both sides leaves only the colours to compare.
        EXPECT_EQ(s.strip.GetPixmap().toImage().convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(KVX_ListCtrlExTest, RowsAndColumns)
{
    KVX_ListCtrlEx list;
    EXPECT_EQ(list.InsertColumn(0, QStringLiteral("키")), 0);
    // A position past the end appends: with one column present, 5 becomes 1. A negative position
    // is refused with -1, as the next call shows.
    EXPECT_EQ(list.InsertColumn(5, QStringLiteral("값"), Qt::AlignLeft, 220), 1);
    EXPECT_EQ(list.InsertColumn(-1, QStringLiteral("x")), -1);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetColumnWidth(1), 220);
    EXPECT_TRUE(list.SetColumnWidth(0, 120));
    EXPECT_EQ(list.GetColumnWidth(0), 120);
    EXPECT_FALSE(list.SetColumnWidth(2, 50));

    struct Insert {
        int at;
        const char* text;
        int expected;
    };
    // Traced through: b; then a, b; then 9 is cut to 2 and gives a, b, d; then c at 2 pushes d to
    // row 3. The negative position adds nothing, so the rows read a to d.
    const Insert inserts[] = {{0, "b", 0}, {0, "a", 0}, {9, "d", 2}, {2, "c", 2}, {-1, "x", -1}};
    for (const Insert& i : inserts)
        EXPECT_EQ(list.InsertItem(i.at, QString::fromUtf8(i.text)), i.expected) << i.text;
    ASSERT_EQ(list.GetItemCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list.GetItemText(row, 0), QString(QChar('a' + row)));

    EXPECT_TRUE(list.SetItemText(3, 1, QStringLiteral("넷")));
    EXPECT_EQ(list.GetItemText(3, 1), QStringLiteral("넷"));
    EXPECT_FALSE(list.SetItemText(4, 0, QStringLiteral("x")));
    EXPECT_FALSE(list.SetItemText(0, 2, QStringLiteral("x")));
    // Reading outside the table gives an empty string, whereas writing outside it returns false.
    EXPECT_TRUE(list.GetItemText(9, 9).isEmpty());

    // Removing b leaves a, c, d. Row 3 no longer exists, so the second delete fails, and the text
    // set in column 1 of d is now found in row 2.
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_FALSE(list.DeleteItem(3));
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("c"));
    EXPECT_EQ(list.GetItemText(2, 1), QStringLiteral("넷"));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnCount(), 2);
}

TEST(KVX_ListCtrlExTest, ListFontIsTwelvePointDotum)
{
    KVX_ListCtrlEx list;
    list.InsertColumn(0, QStringLiteral("키"), Qt::AlignLeft, 120);
    list.InsertItem(0, QStringLiteral("Make"));
    const int smallRow = list.rowHeight(0);
    list.SetListFont();
    // Converts 12 points to pixels, where adding 36, half of 72, rounds to the nearest. At 96 dpi
    // this is (1152 + 36) / 72 = 16.
    const int pixels = (12 * list.logicalDpiY() + 36) / 72;
    // family() returns the name that was requested, so this holds even where the font is not
    // installed and another is drawn instead.
    EXPECT_EQ(list.GetListFont().family(), QStringLiteral("돋움"));
    EXPECT_EQ(list.GetListFont().pixelSize(), pixels);
    EXPECT_EQ(list.GetListFont().weight(), 400);
    EXPECT_EQ(list.font(), list.GetListFont());
    // Rows are as high as the font needs.
    EXPECT_GE(list.rowHeight(0), QFontMetrics(list.GetListFont()).height());
    EXPECT_LE(list.rowHeight(0), QFontMetrics(list.GetListFont()).height() + 6);
    QFont big = list.font();
    big.setPixelSize(40);
    // A font set directly through Qt must refit the existing rows too, while the header keeps its
    // fixed 30 pixels.
    list.setFont(big);
    EXPECT_GT(list.rowHeight(0), smallRow);
    EXPECT_EQ(list.GetHeaderCtrl()->height(), 30);
}

TEST(KVX_ListCtrlExTest, FirstRowStartsRightBelowTheThirtyPixelHeader)
{
    ImageList l;
    // The selection colour marks where the first row begins, which white on white would not show.
    l.list.SetItemSelected(0, true);
    const QRect header = l.list.GetHeaderCtrl()->geometry();
    EXPECT_EQ(header.height(), 30);
    EXPECT_EQ(l.list.viewport()->geometry().top(), header.bottom() + 1);
    EXPECT_EQ(l.Cell(0, 0).top(), header.bottom() + 1);
    const QImage image = l.Grab();
    // x = 30 lies inside the 50-pixel first column. The pixel below the header must be blue and
    // the header's last line must not, which catches both a gap and an overlap.
    EXPECT_TRUE(Same(At(image, 30, header.bottom() + 1), kSelected));
    EXPECT_FALSE(Same(At(image, 30, header.bottom()), kSelected));
}

TEST(KVX_ListCtrlExTest, SelectedRowIsBlueWithBlackTextWithOrWithoutFocus)
{
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        ImageList l;
        l.window.show();
        l.window.activateWindow();
        // A widget has keyboard focus only while its window is active, so the focus wait below
        // depends on this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&l.window));
        QWidget* focus = focused ? static_cast<QWidget*>(&l.list) : &l.other;
        focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focus->hasFocus(); }));

        l.list.SetItemSelected(1, true);
        const QImage image = l.Grab();
        // Every column is checked because full-row selection must colour the whole row, and rows 0
        // and 2 must stay white beside it.
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(col);
            const QRect selected = l.Cell(1, col);
            EXPECT_TRUE(Same(At(image, BackgroundSpot(selected).x(), BackgroundSpot(selected).y()),
                             kSelected));
            EXPECT_TRUE(Contains(image, kBlack, selected));
            for (int row : {0, 2}) {
                const QPoint spot = BackgroundSpot(l.Cell(row, col));
                EXPECT_TRUE(Same(At(image, spot.x(), spot.y()), kWhite)) << row;
            }
        }
        EXPECT_EQ(l.list.GetSelectedCount(), 1);
        EXPECT_EQ(l.list.GetSelectedItems(), QList<int>{1});
    }
}

TEST(KVX_ListCtrlExTest, RowColoursFollowEvenAndOdd)
{
    ImageList l;
    // Two colours that differ from each other and from the white default, so swapped or ignored
    // settings would show. Rows count from zero: 0 and 2 are even, 1 is odd.
    l.list.SetRowColors(QColor(250, 240, 230), QColor(230, 240, 250));
    const QImage image = l.Grab();
    for (int row = 0; row < 3; ++row) {
        const QPoint spot = BackgroundSpot(l.Cell(row, 2));
        EXPECT_TRUE(Same(At(image, spot.x(), spot.y()),
                         row % 2 ? l.list.GetOddRowColor() : l.list.GetEvenRowColor()))
            << row;
    }
}

TEST(KVX_ListCtrlExTest, TextStartsTwoPixelsIn)
{
    ImageList l;
    const QString text = QStringLiteral("있음");
    // Where the font itself puts the first ink when drawn at x = 0.
    QImage reference(100, 40, QImage::Format_RGB32);
    reference.fill(kWhite);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&reference);
        painter.setFont(l.list.GetListFont());
        painter.setPen(kBlack);
        painter.drawText(QRect(0, 0, 100, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const int bearing = InkBounds(reference, kWhite).left();

    // The columns have centred and left formats, yet the same inset is expected in all of them, so
    // the format must not move the text.
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE(col);
        l.list.SetItemText(1, col, text);
        const QImage image = l.Grab();
        const QRect cell = l.Cell(1, col);
        const QRect ink = InkBounds(image, kWhite, cell);
        ASSERT_FALSE(ink.isEmpty());
        // The bearing is the gap the font leaves before its first ink. With a cell starting at x =
        // 50 and a bearing of 1, ink starts at 53.
        EXPECT_EQ(ink.left(), cell.left() + 2 + bearing);
        // Vertically centred in the row.
        EXPECT_LE(std::abs((ink.top() - cell.top()) - (cell.bottom() - ink.bottom())), 2);
    }
}

TEST(KVX_ListCtrlExTest, ItemChangedReportsTheNewlySelectedRowLast)
{
    ImageList l;
    l.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.window));
    // Attached before the first click, so the counts below cover just what the clicks cause.
    QSignalSpy changes(&l.list, &KVX_ListCtrlEx::ItemChanged);
    const auto clickRow = [&](int row) {
        const QPoint at = l.list.visualItemRect(l.list.item(row, 2)).center();
        // Item views receive mouse events on their viewport, and visualItemRect already uses its
        // coordinates.
        QTest::mouseClick(l.list.viewport(), Qt::LeftButton, {}, at);
    };

    clickRow(0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0), (QList<QVariant>{0, true}));

    changes.clear();
    clickRow(2);
    // Single selection makes one click change two rows. The deselected row 0 is reported first, so
    // a receiver that acts on the last signal ends with row 2.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0), (QList<QVariant>{0, false}));
    EXPECT_EQ(changes.at(1), (QList<QVariant>{2, true}));
    EXPECT_EQ(l.list.GetSelectedItems(), QList<int>{2});
}

TEST(KVX_ListCtrlExTest, SeveralRowsWhenTheModeAllowsIt)
{
    ImageList l;
    // ImageList sets single selection, under which selecting row 2 would drop row 0.
    l.list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    l.list.SetItemSelected(0, true);
    l.list.SetItemSelected(2, true);
    EXPECT_EQ(l.list.GetSelectedItems(), (QList<int>{0, 2}));
    EXPECT_TRUE(l.list.IsItemSelected(2));
    EXPECT_FALSE(l.list.IsItemSelected(1));
    const QImage image = l.Grab();
    for (int row : {0, 2}) {
        const QPoint spot = BackgroundSpot(l.Cell(row, 3));
        EXPECT_TRUE(Same(At(image, spot.x(), spot.y()), kSelected)) << row;
    }
    l.list.SetItemSelected(0, false);
    EXPECT_EQ(l.list.GetSelectedItems(), QList<int>{2});
    EXPECT_FALSE(l.list.SetItemSelected(3, true));
}

TEST(KVX_ListCtrlExTest, EnsureVisibleScrollsToTheRow)
{
    ImageList l;
    for (int row = 3; row < 60; ++row)
        l.list.InsertItem(row, QString::number(row + 1));
    l.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.window));
    // Counts a row as visible only when its whole rectangle fits, so a row cut off at the bottom
    // edge does not pass.
    const auto visible = [&](int row) {
        return l.list.viewport()->rect().contains(l.list.visualItemRect(l.list.item(row, 0)));
    };
    ASSERT_FALSE(visible(59));
    EXPECT_TRUE(l.list.EnsureVisible(59));
    EXPECT_TRUE(visible(59));
    EXPECT_FALSE(l.list.EnsureVisible(60));
}

TEST(KVX_ListCtrlExTest, DoubleClickOnAHeaderDividerKeepsTheColumnWidth)
{
    ImageList l;
    // Much wider than 50 pixels, so fitting the column to its contents would change the width and
    // be noticed.
    l.list.SetItemText(0, 0, QStringLiteral("아주아주 긴 번호 칸의 내용입니다"));
    l.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.window));
    // x = 50 is the border between the first two columns, and y = 15 is the middle of the 30-pixel
    // header. Qt reports a double click there as one on the resize handle.
    QTest::mouseDClick(l.list.GetHeaderCtrl()->viewport(), Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(l.list.GetColumnWidth(0), 50);
}

TEST(KVX_ListCtrlExTest, GridLinesOnlyWithTheirStyle)
{
    ImageList l;
    const QRect first = l.Cell(0, 2);
    // With a grid, Qt leaves the line out of the cell's rectangle, so it is the first pixel below
    // bottom().
    const QPoint line(first.center().x(), first.bottom() + 1);
    const QImage withGrid = l.Grab();
    EXPECT_FALSE(Same(At(withGrid, line.x(), line.y()), kWhite));
    l.list.SetExtendedStyle(KVX_ListCtrlEx::LVS_EX_FULLROWSELECT);
    // Measured again because the rectangle can grow by a pixel once the grid is gone.
    const QRect cell = l.Cell(0, 2);
    EXPECT_TRUE(Same(At(l.Grab(), cell.center().x(), cell.bottom() + 1), kWhite));
}

// Selection must stay with the row's contents, not its index: with row 2 selected, deleting row 0
// leaves index 1 selected, still the row reading "3". Column 0 shows which rows really went.
TEST(KVX_ListCtrlExTest, DeletingRowsNeitherMovesTheSelectionNorReportsChanges)
{
    struct Case {
        const char* what;
        QList<int> selectedBefore;
        int deleted; // -1: all rows
        QList<int> selectedAfter;
        QStringList rowsAfter; // column 0 of the remaining rows
    };
    const Case cases[] = {
        {"the selected row", {1}, 1, {}, {"1", "3"}},
        {"a row above the selected one", {2}, 0, {1}, {"2", "3"}},
        {"a row below the selected one", {0}, 2, {0}, {"1", "2"}},
        {"one of several selected rows", {0, 1, 2}, 1, {0, 1}, {"1", "3"}},
        {"all rows", {1}, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageList l;
        l.list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int row : c.selectedBefore)
            l.list.SetItemSelected(row, true);
        // Created after the selecting above, which sends signals of its own; the expected count of
        // 0 covers the deletion alone.
        QSignalSpy changes(&l.list, &KVX_ListCtrlEx::ItemChanged);
        if (c.deleted < 0)
            EXPECT_TRUE(l.list.DeleteAllItems());
        else
            EXPECT_TRUE(l.list.DeleteItem(c.deleted));
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(l.list.GetSelectedItems(), c.selectedAfter);
        QStringList rows;
        for (int row = 0; row < l.list.GetItemCount(); ++row)
            rows << l.list.GetItemText(row, 0);
        EXPECT_EQ(rows, c.rowsAfter);
    }
}
