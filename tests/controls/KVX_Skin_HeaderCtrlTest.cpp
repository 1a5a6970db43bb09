/*
 * Checks a list header that paints itself from three bitmap strips, or in a built-in look when
 * they are missing, at a fixed height. A small fixture joins a model, the header and optional
 * strips, and most tests grab the header and compare single pixels or the bounds of the title's
 * ink. The last two tests show the header in a window, since they depend on mouse input over the
 * dividers.
 */
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include "ListsPixels.h"
#include "controls/KVX_Skin_HeaderCtrl.h"
#include "controls/LogicalFont.h"

using KVX::KVX_Control::KVX_Bitmap;
using KVX::KVX_Control::KVX_Skin_HeaderCtrl;
using namespace ListsPixels;

namespace
{

// Each area has its own colour, so a pixel tells which strip it came from. The blue and the
// divider grey are also the colours of the built-in look, which the test without strips relies on.
const QColor kBlue(0, 203, 255);
const QColor kFirstBody(200, 0, 0);
const QColor kBackBody(0, 180, 0);
const QColor kDividerLight(250, 250, 120);
const QColor kDividerGrey(215, 215, 215);

// A test strip: blue top row over one colour per column.
QPixmap Strip(std::initializer_list<QColor> columns)
{
    // The strip is 24 rows high while the header is 30, so drawing has to stretch it.
    QImage image(static_cast<int>(columns.size()), 24, QImage::Format_RGB32);
    int x = 0;
    for (const QColor& colour : columns) {
        for (int y = 0; y < 24; ++y)
            image.setPixelColor(x, y, y == 0 ? kBlue : colour);
        ++x;
    }
    return QPixmap::fromImage(image);
}

// A header over three columns, with test strips or none.
struct Header {
    // Declared before the header so that it is destroyed after it, since members go in reverse
    // order and the header points to the model.
    QStandardItemModel model{0, 3};
    KVX_Skin_HeaderCtrl header;

    Header(const QStringList& titles, const QList<int>& widths, bool strips)
    {
        // The columns must exist before the widths are set, because the header only has sections
        // for columns of its model.
        model.setColumnCount(static_cast<int>(titles.size()));
        model.setHorizontalHeaderLabels(titles);
        header.setModel(&model);
        for (int i = 0; i < widths.size(); ++i)
            header.resizeSection(i, widths[i]);
        if (strips) {
            // The order is the left edge, the repeated background, then the divider, whose two
            // columns are a light and a grey line.
            header.SetStrips(Strip({kFirstBody}), Strip({kBackBody}),
                             Strip({kDividerLight, kDividerGrey}));
        }
        header.resize(400, KVX_Skin_HeaderCtrl::kHeight);
    }

    QImage Grab() { return header.grab().toImage(); }
};

QFont TitleFont(const QWidget& widget)
{
    // Turns 9 points into pixels; adding 36, half of 72, rounds to the nearest. At 96 dpi this is
    // (864 + 36) / 72 = 12.
    const int pixels = (9 * widget.logicalDpiY() + 36) / 72;
    return KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("돋움"), -pixels);
}

} // namespace

TEST(KVX_Skin_HeaderCtrlTest, ThirtyPixelsHighWhateverTheFont)
{
    // One size well below, one near and one above the fixed height of 30, so that neither a small
    // nor a large font can change it.
    const int pixelSizes[] = {8, 17, 40};
    for (int size : pixelSizes) {
        KVX_Skin_HeaderCtrl header;
        QFont font = header.font();
        font.setPixelSize(size);
        header.setFont(font);
        EXPECT_EQ(header.sizeHint().height(), 30) << size;
        EXPECT_EQ(header.height(), 30) << size;
    }
}

TEST(KVX_Skin_HeaderCtrlTest, OwnFontIsThirteenPointDotum)
{
    KVX_Skin_HeaderCtrl header;
    EXPECT_EQ(header.GetHeaderFont().family(), QStringLiteral("돋움"));
    // The size is counted in tenths of a point, so 13 points are 130 and an inch is 720. At 96 dpi
    // (12480 + 360) / 720 gives 17 pixels.
    EXPECT_EQ(header.GetHeaderFont().pixelSize(), (130 * header.logicalDpiY() + 360) / 720);
    EXPECT_TRUE(header.IsResizeCursorAllowed());
}

TEST(KVX_Skin_HeaderCtrlTest, DrawsColumnsFromTheThreeStrips)
{
    Header h({QStringLiteral("No"), QStringLiteral("파일명"), QStringLiteral("경로")},
             {50, 120, 200}, true);
    const QImage image = h.Grab();
    ASSERT_EQ(image.height(), 30);
    const int mid = 28; // below the stretched top row, below any title

    // The blue top line runs across the whole width, past the last column too.
    for (int x = 0; x < image.width(); ++x)
        ASSERT_TRUE(Same(At(image, x, 0), kBlue)) << x;

    struct Column {
        int left, right; // right is one past the column
    };
    // Running sums of the widths 50, 120 and 200; the header is 400 wide, which leaves 30 pixels
    // past the last column.
    const Column columns[] = {{0, 50}, {50, 170}, {170, 370}};
    // The first strip is one pixel wide and is drawn once, at x = 0; from x = 1 the background
    // takes over.
    EXPECT_TRUE(Same(At(image, 0, mid), kFirstBody));
    for (const Column& c : columns) {
        SCOPED_TRACE(c.left);
        EXPECT_TRUE(Same(At(image, c.left + 1, mid), kBackBody));
        EXPECT_TRUE(Same(At(image, c.right - 3, mid), kBackBody));
        // The two-pixel divider fills the last two pixels inside the column, for the first one x =
        // 48 and 49.
        EXPECT_TRUE(Same(At(image, c.right - 2, mid), kDividerLight));
        EXPECT_TRUE(Same(At(image, c.right - 1, mid), kDividerGrey));
    }
    // Past the last column: background only.
    EXPECT_TRUE(Same(At(image, 385, mid), kBackBody));
    // No further divider is drawn just after the one that ends the last column at 369.
    EXPECT_FALSE(Same(At(image, 370, 10), kDividerGrey));
}

TEST(KVX_Skin_HeaderCtrlTest, TitlesAreCentredInBlack)
{
    Header h({QStringLiteral("No"), QStringLiteral("태그유무"), QString()}, {50, 120, 60}, true);
    const QImage image = h.Grab();
    // The cells leave out the top line, the first strip and the dividers, so that only the title
    // differs from the background: 1 to 46 in the first column, 51 to 166 in the second.
    const QRect cells[] = {QRect(1, 3, 46, 25), QRect(51, 3, 116, 25)};
    for (const QRect& cell : cells) {
        SCOPED_TRACE(cell.left());
        const QRect ink = InkBounds(image, kBackBody, cell);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(Contains(image, QColor(0, 0, 0), ink));
        // The free space left and right of the ink may differ by 2 pixels, for odd widths and the
        // side spacing of the glyphs.
        EXPECT_LE(std::abs((ink.left() - cell.left()) - (cell.right() - ink.right())), 2);
    }
    // The title of the first column never spills into the next.
    EXPECT_TRUE(InkBounds(image, kBackBody, QRect(171, 3, 56, 25)).isEmpty());
}

TEST(KVX_Skin_HeaderCtrlTest, LongTitleEndsInAnEllipsis)
{
    const QString title = QStringLiteral("아주아주 긴 열 제목입니다");
    Header longTitle({title}, {70}, true);
    // A 70-pixel column leaves 66 for the title, and the cut is worked out here with the same font
    // the header should use.
    const QString elided =
        QFontMetrics(TitleFont(longTitle.header)).elidedText(title, Qt::ElideRight, 66);
    // Makes sure the title really was too long; otherwise both headers would match without any
    // cutting.
    ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
    Header shortTitle({elided}, {70}, true);
    // A title cut beforehand fits as it is, so identical pictures prove that the header cut the
    // long one at the same character.
    EXPECT_EQ(longTitle.Grab(), shortTitle.Grab());
    // Centred: the ink sits in the middle of the column.
    const QRect ink = InkBounds(longTitle.Grab(), kBackBody, QRect(2, 3, 66, 25));
    ASSERT_FALSE(ink.isEmpty());
    // The cell runs from x = 2 to 67, and both margins are measured from those ends.
    EXPECT_LE(std::abs((ink.left() - 2) - (67 - ink.right())), 2);
}

TEST(KVX_Skin_HeaderCtrlTest, MissingStripsGiveTheBuiltInLook)
{
    Header h({QStringLiteral("키"), QStringLiteral("값")}, {120, 220}, false);
    ASSERT_TRUE(h.header.GetFirstStrip().IsNull());
    const QImage image = h.Grab();
    ASSERT_EQ(image.height(), 30);
    for (int x = 0; x < image.width(); ++x)
        ASSERT_TRUE(Same(At(image, x, 0), kBlue)) << x;
    // The built-in divider also sits on the last pixel of a column: 120 - 1 = 119 and 120 + 220 -
    // 1 = 339.
    EXPECT_TRUE(Same(At(image, 119, 20), kDividerGrey));
    EXPECT_TRUE(Same(At(image, 339, 20), kDividerGrey));
    EXPECT_FALSE(Same(At(image, 200, 20), kDividerGrey));
    // Resources that do not exist leave the strips empty and the look unchanged.
    h.header.LoadSkin(-1, -2, -3);
    EXPECT_EQ(h.Grab(), image);
}

TEST(KVX_Skin_HeaderCtrlTest, DoubleClickOnADividerDoesNothing)
{
    // The boundary between the two columns is at x = 40, where the double click goes.
    Header h({QStringLiteral("No"), QStringLiteral("아주아주 긴 열 제목입니다")}, {40, 30}, true);
    h.header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.header));
    QSignalSpy handleDoubleClicks(&h.header, &QHeaderView::sectionHandleDoubleClicked);
    // Widens the column if the signal gets through, so an escaped double click would show in the
    // widths as well as in the count.
    QObject::connect(&h.header, &QHeaderView::sectionHandleDoubleClicked, &h.header,
                     [&](int section) { h.header.resizeSection(section, 300); });
    QTest::mouseDClick(h.header.viewport(), Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(handleDoubleClicks.count(), 0);
    EXPECT_EQ(h.header.sectionSize(0), 40);
    EXPECT_EQ(h.header.sectionSize(1), 30);
}

TEST(KVX_Skin_HeaderCtrlTest, ResizeCursorOnlyWhenAllowed)
{
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        Header h({QStringLiteral("No"), QStringLiteral("경로")}, {50, 120}, true);
        h.header.SetResizeCursorAllowed(allowed);
        h.header.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.header));
        // Starts inside the first column, so that the next move really enters the divider at x =
        // 50 and the cursor has to be chosen anew.
        QTest::mouseMove(h.header.viewport(), QPoint(20, 15));
        QTest::mouseMove(h.header.viewport(), QPoint(50, 15));
        // One comparison covers both runs: the split cursor must appear when allowed and must not
        // when forbidden.
        EXPECT_EQ(h.header.cursor().shape() == Qt::SplitHCursor, allowed);
    }
}
