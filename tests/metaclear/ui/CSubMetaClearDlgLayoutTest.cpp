/*
 * Checks how the page looks before any picture is added: places, colours, fonts, button images and
 * list columns. The tests find each control by its number and compare it with fixed values, so a
 * moved or restyled control fails under its own number. The last two tests look at the page as a
 * whole, its answer to the closing keys and its white background.
 */
#include <QLineEdit>
#include <QTest>

#include "MetaPageTestSupport.h"
#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "preview/CPreViewWnd.h"
#include "res/ResourceLoader.h"

namespace MetaPageTest
{
namespace
{

using PageLayout = PageFixture;

// Template rectangles in pixels (8-point base units 6 x 13, edges converted one by one); the
// buttons at the pixel rectangles they are moved to, one frame of their strip in size.
TEST_F(PageLayout, EveryControlSitsAtItsPlace)
{
    // Horizontal units are multiplied by 6/4 and vertical ones by 13/8, so 8 units down become 13
    // pixels, the top of 1006. A width is the distance between two edges that were rounded
    // separately, so it can differ by a pixel from the converted width.
    const std::pair<int, QRect> places[] = {
        {1006, {0, 13, 485, 466}},    {1015, {393, 32, 80, 26}},    {1014, {14, 62, 460, 375}},
        {1016, {17, 442, 110, 26}},   {1017, {143, 442, 110, 26}},  {1029, {355, 442, 120, 26}},
        {1027, {11, 492, 25, 15}},    {1028, {47, 492, 439, 15}},   {1007, {494, 13, 405, 55}},
        {1008, {509, 37, 54, 15}},    {1009, {567, 34, 239, 21}},   {1010, {811, 32, 70, 26}},
        {1011, {497, 76, 402, 246}},  {1012, {507, 101, 380, 208}}, {1020, {497, 332, 283, 175}},
        {1021, {510, 353, 258, 144}}, {1013, {800, 480, 90, 26}},
    };
    for (const auto& [id, rect] : places) {
        QWidget* control = Control<QWidget>(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->geometry(), rect) << id;
        EXPECT_TRUE(control->isVisible()) << id;
    }
}

TEST_F(PageLayout, GroupBoxesHaveThePageLook)
{
    const std::pair<int, const char*> boxes[] = {{1006, "이미지리스트 정보"},
                                                 {1007, "설정정보"},
                                                 {1011, "메타태그 정보"},
                                                 {1020, "이미지 미리보기"}};
    for (const auto& [id, title] : boxes) {
        SCOPED_TRACE(id);
        auto* box = Control<KVX::KVX_Control::CXPGroupBox>(id);
        ASSERT_NE(box, nullptr);
        // The box draws its caption with a space on each side, which keeps the border line off the
        // text.
        EXPECT_EQ(box->DisplayCaption(), QStringLiteral(" ") + QString::fromUtf8(title) + " ");
        EXPECT_EQ(box->GetBorderColor(), QColor(48, 95, 140));
        EXPECT_EQ(box->GetCaptionBackColor(), QColor(248, 250, 252));
        EXPECT_EQ(box->GetCaptionTextColor(), QColor(102, 102, 102));
        EXPECT_EQ(box->GetFontName(), QStringLiteral("돋움"));
        EXPECT_EQ(box->GetFontWeight(), 700);
        // 11 × 96 / 72 is 14.67, rounded to 15. In Windows font terms the minus sign means the
        // height of the characters, not of the whole line.
        EXPECT_EQ(box->GetFontHeight(), -15); // 11 points at 96 dots per inch
    }
}

TEST_F(PageLayout, TextsHaveTheirFontsAndColours)
{
    const struct {
        int id;
        const char* text;
        QColor colour;
    } labels[] = {{1027, "경로:", QColor(102, 102, 102)},
                  {1028, "", QColor(0, 0, 255)},
                  {1008, "저장경로:", QColor(102, 102, 102)}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.id);
        auto* text = Control<KVX::KVX_Control::KVX_FontStatic>(label.id);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QString::fromUtf8(label.text));
        EXPECT_EQ(text->GetTextColor(), label.colour);
        EXPECT_EQ(text->GetFaceName(), QStringLiteral("돋움"));
        // Here the height reads back as the plain 11, not turned into pixels as in the group
        // boxes.
        EXPECT_EQ(text->GetFontHeight(), 11);
        EXPECT_TRUE(text->IsBold());
        EXPECT_TRUE(text->UsesBackColor());
        EXPECT_EQ(text->GetBackColor(), QColor(255, 255, 255));
    }
}

// At rest each button shows the first frame of its strip.
TEST_F(PageLayout, ButtonsShowTheFirstFrameOfTheirStrips)
{
    // Each pair is a control number and the number of the bitmap with its strip.
    const std::pair<int, int> buttons[] = {{1015, 145}, {1016, 146}, {1017, 147},
                                           {1029, 151}, {1010, 148}, {1013, 153}};
    for (const auto& [id, bitmap] : buttons) {
        SCOPED_TRACE(id);
        auto* button = Control<KVX::KVX_Control::KVX_ButtonEx>(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetStyle(), 1);
        EXPECT_TRUE(button->IsHorizontal());
        const QImage strip = Ombrelic::LoadBitmapResource(bitmap).toImage();
        ASSERT_FALSE(strip.isNull());
        // The strip holds three frames side by side, and the first is its left third. That third
        // must also be as wide as the button, 80 pixels for 1015, since images of different sizes
        // are never equal.
        const QImage frame = strip.copy(0, 0, strip.width() / 3, strip.height());
        // Both images are brought to one format without alpha, so only the visible colours are
        // compared.
        EXPECT_EQ(button->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  frame.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(PageLayout, ListsHaveTheirColumns)
{
    // Returns titles and widths together, so one comparison covers the number of columns, their
    // order and their sizes.
    auto headings = [](const KVX::KVX_Control::KVX_ListCtrlEx* list) {
        QStringList texts;
        QList<int> widths;
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            texts << list->horizontalHeaderItem(c)->text();
            widths << list->GetColumnWidth(c);
        }
        return std::make_pair(texts, widths);
    };
    EXPECT_EQ(headings(ImageList()),
              std::make_pair(QStringList({"No", "파일명", "경로", "태그유무"}),
                             QList<int>({50, 120, 200, 60})));
    EXPECT_EQ(headings(TagList()),
              std::make_pair(QStringList({"태그이름", "태그정보"}), QList<int>({120, 220})));
    // The page works on one current image, while several tag rows can be selected at once.
    EXPECT_EQ(ImageList()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(TagList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (auto* list : {ImageList(), TagList()}) {
        EXPECT_TRUE(list->showGrid());
        EXPECT_EQ(list->font(), list->GetListFont());
    }
    EXPECT_NE(Control<CPreViewWnd>(1021), nullptr);
    EXPECT_TRUE(Control<QLineEdit>(1009)->isReadOnly());
}

TEST_F(PageLayout, EnterAndEscapeDoNotCloseThePage)
{
    // The keys go to the page, to the read-only edit field and to the list, because a child that
    // does not use a key passes it up to its parent. In a plain QDialog, Escape closes the window
    // and Enter presses the default button.
    for (QWidget* target : {static_cast<QWidget*>(m_page.get()), Control<QWidget>(1009),
                            static_cast<QWidget*>(ImageList())}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    EXPECT_TRUE(m_page->isVisible());
}

TEST_F(PageLayout, PageIsWhiteBetweenItsControls)
{
    const QImage page = m_page->grab().toImage();
    // The first point lies in the gap between 1006, which ends at 485, and 1011, which starts at
    // 497. The second lies just past the right and bottom edges of all the controls placed above.
    for (const QPoint& point : {QPoint(490, 300), QPoint(900, 510), QPoint(700, 470)})
        EXPECT_EQ(page.pixel(point), qRgb(255, 255, 255)) << point.x() << "," << point.y();
}

} // namespace
} // namespace MetaPageTest
