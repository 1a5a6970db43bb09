/*
 * Checks the search page as it stands before any search has filled it: positions, texts, colours,
 * the empty list, the hidden progress window, keys, tab order and background. Controls are found
 * by their number through the fixture, and the expected values stand in tables that a loop walks.
 * Looks shared with other pages are checked by OmbrelicTest helpers. The tests don't depend on one
 * another, and the one that presses the search button does so without a keyword, so no request is
 * needed.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "PageLooks.h"
#include "SearchPageTestSupport.h"
#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_Skin_Button.h"

namespace SearchPageTest
{
namespace
{

using PageLayout = PageFixture;

// Template rectangles in pixels (8-point base units 6 x 13, edges converted one by one); the
// command buttons at the pixel rectangles they are moved to, one frame of their strip in size;
// the paging buttons at their x and y 481, 26 high.
TEST_F(PageLayout, EveryControlSitsAtItsPlace)
{
    // Converting edges and not sizes explains heights that differ by one. The keyword label runs
    // from 22 to 31 units: 22 x 13 / 8 = 35.75 gives 36 and 31 x 13 / 8 = 50.375 gives 50, so it
    // is 14 high, while 9 units converted alone would give 15.
    const std::pair<int, QRect> places[] = {
        {kSearchGroup, {0, 13, 608, 501}},     {kKeywordLabel, {14, 36, 93, 14}},
        {kKeyword, {110, 33, 397, 21}},        {kSearch, {515, 28, 60, 26}},
        {kResultList, {14, 62, 580, 406}},     {kPageNumber, {458, 488, 52, 14}},
        {kDownloadGroup, {617, 13, 285, 221}}, {kWebSizeNote, {629, 37, 264, 15}},
        {kDetailsGroup, {629, 62, 264, 123}},  {kWidthLabel, {641, 89, 105, 15}},
        {kWidth, {749, 89, 132, 15}},          {kHeightLabel, {641, 115, 105, 15}},
        {kHeight, {749, 115, 132, 15}},        {kSizeLabel, {641, 141, 105, 15}},
        {kSize, {749, 141, 132, 15}},          {kDownloadWeb, {626, 195, 120, 26}},
        {kDownloadFull, {764, 195, 120, 26}},
    };
    for (const auto& [id, rect] : places) {
        // Asked for as a plain QWidget because the table mixes labels, boxes, buttons and the
        // list.
        QWidget* control = Control<QWidget>(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->geometry(), rect) << id;
        EXPECT_TRUE(control->isVisible()) << id;
    }
    // The width follows the drawn caption and so has no fixed value here. More than 12, the two
    // caps together, shows that the caption has added its part.
    for (const auto& [id, x] : {std::pair{kPreviousPage, 388}, std::pair{kNextPage, 513}}) {
        auto* button = Control<KVX::KVX_Control::KVX_Skin_Button>(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->geometry().topLeft(), QPoint(x, 481)) << id;
        EXPECT_EQ(button->height(), 26) << id;
        // Caps of 6 pixels and a middle of 0.8 x the caption.
        EXPECT_GT(button->width(), 12) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        EXPECT_TRUE(button->IsTransparent()) << id;
        EXPECT_EQ(button->GetTransparentColor(), QColor(255, 0, 255)) << id;
    }
    EXPECT_EQ(Control<KVX::KVX_Control::KVX_Skin_Button>(kPreviousPage)->GetCaption(),
              QStringLiteral("이전페이지"));
    EXPECT_EQ(Control<KVX::KVX_Control::KVX_Skin_Button>(kNextPage)->GetCaption(),
              QStringLiteral("다음페이지"));
    // The page label sits between the two paging buttons.
    EXPECT_LT(Control<QWidget>(kPreviousPage)->geometry().right(), 458);
    // The label covers columns 458 to 509. Since right() is the last column inside a widget, the
    // check above lets the previous button be at most 70 wide from its x of 388; the next button
    // at 513 starts past column 510.
    EXPECT_GT(Control<QWidget>(kNextPage)->x(), 458 + 52);
}

TEST_F(PageLayout, GroupBoxesHaveThePageLook)
{
    const std::pair<int, const char*> boxes[] = {{kSearchGroup, "이미지검색정보"},
                                                 {kDownloadGroup, "다운로드 이미지 정보"},
                                                 {kDetailsGroup, "이미지 세부내용"}};
    // The comparisons run inside a helper, so the trace is what tells which box failed.
    for (const auto& [id, title] : boxes) {
        SCOPED_TRACE(id);
        OmbrelicTest::ExpectGroupBoxLook(Control<KVX::KVX_Control::CXPGroupBox>(id), title,
                                         QColor(255, 255, 255));
    }
}

TEST_F(PageLayout, TextsHaveTheirFontsAndColours)
{
    const QColor grey(102, 102, 102);
    const QColor blue(0, 0, 255);
    // The three value labels are empty because no tile is picked yet, while the page number
    // already reads 1. The blank at the end of the 640 pixel note is part of the expected text.
    const struct {
        int id;
        const char* text;
        QColor colour;
        bool bold;
    } labels[] = {
        {kKeywordLabel, "검색 이미지정보 :", grey, true},
        {kWebSizeNote, "* 웹용 이미지는 640픽셀의 가로크기를 갖습니다 ", blue, false},
        {kWidthLabel, "이미지 크기(가로) :", grey, true},
        {kWidth, "", blue, true},
        {kHeightLabel, "이미지 높이(세로) :", grey, true},
        {kHeight, "", blue, true},
        {kSizeLabel, "이미지 용량(Size) :", grey, true},
        {kSize, "", blue, true},
        {kPageNumber, "< 1 >", grey, true},
    };
    for (const auto& label : labels) {
        SCOPED_TRACE(label.id);
        OmbrelicTest::ExpectLabelLook(Control<KVX::KVX_Control::KVX_FontStatic>(label.id),
                                      label.text, label.colour, label.bold);
    }
}

// At rest each command button shows the first frame of its strip.
TEST_F(PageLayout, CommandButtonsShowTheFirstFrameOfTheirStrips)
{
    // Each pair is a control number and the number of the bitmap that holds its strip.
    const std::pair<int, int> buttons[] = {
        {kSearch, 154}, {kDownloadWeb, 156}, {kDownloadFull, 157}};
    for (const auto& [id, bitmap] : buttons) {
        SCOPED_TRACE(id);
        auto* button = Control<KVX::KVX_Control::KVX_ButtonEx>(id);
        ASSERT_NE(button, nullptr);
        // The download buttons are enabled although nothing is picked: pressing one then brings a
        // message box instead of a download.
        EXPECT_TRUE(button->isEnabled());
        OmbrelicTest::ExpectButtonAtRest(button, bitmap);
    }
}

TEST_F(PageLayout, ResultListIsAnEmptyIconViewOfTiles)
{
    QListWidget* list = ResultList();
    // The page's list and the control found by number must be one widget, since tests reach it
    // both ways.
    ASSERT_EQ(list, Control<QListWidget>(kResultList));
    EXPECT_EQ(list->viewMode(), QListView::IconMode);
    EXPECT_EQ(list->iconSize(), QSize(140, 140));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_NE(list->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(list->count(), 0);
    // Minus one stands for no picked tile, as 0 is already the first one. Pages, in contrast,
    // count from 1.
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    EXPECT_EQ(m_page->Records().GetCount(), 0);
    EXPECT_EQ(m_page->SearchState().m_nPage, 1);
    EXPECT_EQ(m_page->SearchState().m_nTotal, 0);
    EXPECT_TRUE(Control<QLineEdit>(kKeyword)->text().isEmpty());
}

TEST_F(PageLayout, ProgressWindowIsMadeHidden)
{
    // The window exists from the start and is merely hidden; a run shows it and hides it again.
    CThumbImg_InfoDlg* dialog = m_page->ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("이미지수집 진행"));
}

TEST_F(PageLayout, EnterAndEscapeElsewhereDoNotCloseThePage)
{
    for (QWidget* target : {static_cast<QWidget*>(m_page.get()), Control<QWidget>(kResultList)}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    // The search button gets Escape alone here, because Enter would press it, as the second half
    // of the test shows.
    QTest::keyClick(Control<QWidget>(kSearch), Qt::Key_Escape);
    EXPECT_TRUE(m_page->isVisible());
    EXPECT_TRUE(m_service.SearchRequests().empty());
    EXPECT_TRUE(m_messages.Messages().empty());

    // On a focused button Enter is a press, as a click is (here: a search without a keyword).
    QTest::mouseClick(Control<QWidget>(kSearch), Qt::LeftButton);
    const std::vector<QString> clicked = m_messages.Texts();
    // Without this check two empty lists would compare equal below and the test would pass with
    // neither press having worked.
    ASSERT_FALSE(clicked.empty());
    // Drops the texts of the click, so that the comparison sees those of the key press alone.
    m_messages.Clear();
    QTest::keyClick(Control<QWidget>(kSearch), Qt::Key_Return);
    EXPECT_EQ(m_messages.Texts(), clicked);
    EXPECT_TRUE(m_page->isVisible());
}

// Tab walks the controls in the order they are made, which is the template's, the paging buttons
// last.
TEST_F(PageLayout, TabVisitsTheControlsInTheirOrder)
{
    std::vector<int> order;
    // The focus chain is a ring, so the walk starts behind the page and ends on coming back to it.
    for (QWidget* widget = m_page->nextInFocusChain(); widget != m_page.get();
         widget = widget->nextInFocusChain()) {
        // The chain also holds widgets that Tab skips, such as labels, and isAncestorOf leaves out
        // those in other windows. A name that is not a number would appear as 0 in the order and
        // fail the comparison.
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && m_page->isAncestorOf(widget))
            order.push_back(widget->objectName().toInt());
    }
    EXPECT_EQ(order, (std::vector<int>{kKeyword, kSearch, kResultList, kDownloadWeb, kDownloadFull,
                                       kPreviousPage, kNextPage}));
}

TEST_F(PageLayout, PageIsWhiteBetweenItsControls)
{
    // The first point lies in the gap between the search group, which ends at column 607, and the
    // download group, which starts at 617. The other two lie below the download group, whose last
    // row is 233.
    const QImage page = m_page->grab().toImage();
    for (const QPoint& point : {QPoint(610, 300), QPoint(900, 510), QPoint(700, 400)})
        EXPECT_EQ(page.pixel(point), qRgb(255, 255, 255)) << point.x() << "," << point.y();
}

} // namespace
} // namespace SearchPageTest
