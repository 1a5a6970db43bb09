/*
 * Compares the freshly shown page with its intended look: the place of each control, texts,
 * colours and fonts, the resting images of the buttons and check boxes, and the starting values of
 * sliders, lists and columns. Controls are found by number, and the expected values stand in
 * tables that a loop walks through. Images are checked by grabbing a widget and comparing its
 * pixels with a frame of the strip in the resources. No test here loads a picture, so everything
 * shows the state without a current image.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "AdjustPageTestSupport.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "pageframe/CMetaDelInfoDlg.h"
#include "preview/CPreViewWnd.h"
#include "res/ResourceLoader.h"

namespace AdjustPageTest
{
namespace
{

using PageLayout = AdjustPageFixture;
using KVX::KVX_Control::CCJFlatComboBox;

// Template rectangles in pixels (8-point base units 6 x 13, edges converted one by one); the
// buttons at the pixel rectangles they are moved to; the closed drop-down lists one line high;
// the preview inside its one-pixel border.
TEST_F(PageLayout, EveryControlSitsAtItsPlace)
{
    // Each entry is the control number, then left, top, width and height. Converting edges and not
    // sizes makes equal heights differ by a pixel: 9 units from 65 to 74 run from 106 to 120, 14
    // pixels as for 1012, while 104 to 113 run from 169 to 184, 15 pixels as for 1023.
    const std::pair<int, QRect> places[] = {
        {1006, {0, 13, 485, 466}},   {1032, {17, 44, 316, 15}},    {1015, {393, 32, 80, 26}},
        {1014, {14, 62, 460, 359}},  {1050, {336, 426, 68, 16}},   {1051, {411, 426, 68, 16}},
        {1016, {17, 442, 110, 26}},  {1017, {143, 442, 110, 26}},  {1049, {299, 445, 51, 21}},
        {1048, {355, 442, 120, 26}}, {1027, {11, 492, 25, 15}},    {1028, {47, 492, 433, 15}},
        {1007, {494, 13, 405, 55}},  {1008, {509, 37, 54, 15}},    {1009, {567, 34, 239, 21}},
        {1010, {811, 32, 70, 26}},   {1043, {497, 76, 402, 403}},  {1012, {515, 106, 54, 14}},
        {1038, {575, 101, 228, 24}}, {1018, {819, 106, 54, 14}},   {1019, {515, 137, 54, 14}},
        {1039, {575, 132, 228, 24}}, {1022, {819, 137, 54, 14}},   {1023, {515, 169, 54, 15}},
        {1040, {575, 164, 228, 25}}, {1024, {819, 169, 54, 15}},   {1047, {516, 200, 12, 16}},
        {1030, {534, 200, 42, 15}},  {1045, {575, 195, 228, 24}},  {1031, {819, 200, 54, 15}},
        {1011, {513, 232, 70, 26}},  {1041, {660, 239, 68, 16}},   {1025, {737, 237, 55, 15}},
        {1042, {798, 232, 81, 21}},  {1044, {515, 271, 67, 17}},   {1026, {516, 297, 81, 15}},
        {1046, {516, 315, 81, 21}},  {1021, {612, 269, 274, 196}}, {1029, {503, 488, 262, 14}},
        {1013, {806, 482, 90, 26}},
    };
    for (const auto& [id, rect] : places) {
        QWidget* control = Control<QWidget>(id);
        // A missing control ends the test here, before its geometry is read through a null
        // pointer.
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->geometry(), rect) << id;
        EXPECT_TRUE(control->isVisible()) << id;
    }
    // The preview's border: black one pixel outside the box, white just inside.
    const QImage page = m_page->grab().toImage();
    // The preview 1021 starts at column 612 and is 274 wide, so its last column is 885. Columns
    // 611 and 886 and row 268 are therefore the first pixels outside it.
    EXPECT_EQ(page.pixel(611, 300), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(886, 300), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(700, 268), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(612, 300), qRgb(255, 255, 255));
}

TEST_F(PageLayout, GroupBoxesTextsAndCheckBoxesHaveTheirLooks)
{
    for (const auto& [id, title] :
         {std::pair{1006, "이미지리스트 정보"}, std::pair{1007, "설정정보"},
          std::pair{1043, "이미지 변경 정보"}}) {
        SCOPED_TRACE(id);
        auto* box = Control<KVX::KVX_Control::CXPGroupBox>(id);
        ASSERT_NE(box, nullptr);
        // The box shows its title with one blank on either side.
        EXPECT_EQ(box->DisplayCaption(), QStringLiteral(" ") + QString::fromUtf8(title) + " ");
        EXPECT_EQ(box->GetBorderColor(), QColor(48, 95, 140));
        EXPECT_EQ(box->GetCaptionBackColor(), QColor(255, 255, 255));
        EXPECT_EQ(box->GetCaptionTextColor(), QColor(102, 102, 102));
        EXPECT_EQ(box->GetFontName(), QStringLiteral("돋움"));
        EXPECT_EQ(box->GetFontWeight(), 700);
    }

    const QColor grey(102, 102, 102);
    const QColor blue(0, 0, 255);
    // The texts 1018, 1022, 1024 and 1031 read 0 because the sliders beside them start in the
    // middle of their ranges. They show the distance from the middle, not the raw position. 1028
    // is empty as long as no image is current.
    const struct {
        int id;
        const char* text;
        QColor colour;
        bool bold;
    } texts[] = {
        {1008, "저장경로:", grey, true},
        {1027, "경로:", grey, true},
        {1012, "감마설정:", grey, true},
        {1019, "밝기설정:", grey, true},
        {1023, "명도설정:", grey, true},
        {1030, "회 전:", grey, true},
        {1025, "생성갯수:", grey, true},
        {1026, "픽셀 자르기", grey, true},
        {1028, "", blue, true},
        {1018, "0", blue, true},
        {1022, "0", blue, true},
        {1024, "0", blue, true},
        {1031, "0", blue, true},
        {1032, "전체이미지 자동생성은 선택(왼쪽)갯수 만큼 생성됩니다", blue, false},
        {1029, "자동생성 선택시 감마,밝기,명도는 자동설정 됩니다.", blue, false},
    };
    for (const auto& expected : texts) {
        SCOPED_TRACE(expected.id);
        auto* text = Control<KVX::KVX_Control::KVX_FontStatic>(expected.id);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QString::fromUtf8(expected.text));
        EXPECT_EQ(text->GetTextColor(), expected.colour);
        EXPECT_EQ(text->IsBold(), expected.bold);
        EXPECT_EQ(text->GetFaceName(), QStringLiteral("돋움"));
        EXPECT_EQ(text->GetFontHeight(), 11);
        EXPECT_TRUE(text->UsesBackColor());
        EXPECT_EQ(text->GetBackColor(), QColor(255, 255, 255));
    }

    for (const auto& [id, text] : {std::pair{1041, "자동생성"}, std::pair{1044, "좌우전환"},
                                   std::pair{1050, "회전적용"}, std::pair{1051, "좌우전환"}}) {
        SCOPED_TRACE(id);
        auto* box = CheckBox(id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(text));
        EXPECT_EQ(box->GetMode(), 3);
        EXPECT_EQ(box->GetTextColor(), QColor(0, 0, 0));
        // The strip must be there before the grabbed image is compared with it.
        ASSERT_TRUE(box->HasStrip());
        // Unticked at rest: the first 13 x 13 box image of strip 144.
        const QImage strip = Ombrelic::LoadBitmapResource(144).toImage();
        // Both sides are brought to the same format, since images of different formats may compare
        // unequal even when they look alike.
        EXPECT_EQ(box->grab().toImage().copy(0, 0, 13, 13).convertToFormat(QImage::Format_RGB32),
                  strip.copy(0, 0, 13, 13).convertToFormat(QImage::Format_RGB32));
    }
    // This box has no words of its own; the text 1030 next to it serves as its label.
    EXPECT_TRUE(Control<QCheckBox>(1047)->text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>(1009)->isReadOnly());
    EXPECT_EQ(m_page->ProgressDialog()->windowTitle(), QStringLiteral("전체이미지 변경생성"));
    EXPECT_FALSE(m_page->ProgressDialog()->isVisible());
}

// At rest each button shows the first frame of its strip.
TEST_F(PageLayout, ButtonsShowTheFirstFrameOfTheirStrips)
{
    // Each pair is a control number and the resource number of its strip.
    const std::pair<int, int> buttons[] = {{1015, 145}, {1016, 146}, {1017, 147},
                                           {1048, 162}, {1010, 148}, {1013, 149}};
    for (const auto& [id, bitmap] : buttons) {
        SCOPED_TRACE(id);
        auto* button = Control<KVX::KVX_Control::KVX_ButtonEx>(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetStyle(), 1);
        const QImage strip = Ombrelic::LoadBitmapResource(bitmap).toImage();
        ASSERT_FALSE(strip.isNull());
        // A strip holds three frames side by side, so one frame is a third of its width. For
        // button 1015, which is 80 pixels wide, that is columns 0 to 79.
        const QImage frame = strip.copy(0, 0, strip.width() / 3, strip.height());
        EXPECT_EQ(button->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  frame.convertToFormat(QImage::Format_RGB32));
    }
    // The default button is disabled until an image is current: the third frame.
    const QImage strip = Ombrelic::LoadBitmapResource(150).toImage();
    // The third frame starts at two thirds of the strip. The grab can only match it while the
    // button is disabled, so this checks the state of the button too.
    EXPECT_EQ(Control<QWidget>(1011)->grab().toImage().convertToFormat(QImage::Format_RGB32),
              strip.copy(2 * strip.width() / 3, 0, strip.width() / 3, strip.height())
                  .convertToFormat(QImage::Format_RGB32));
}

TEST_F(PageLayout, SlidersCombosAndListStartAsSetUp)
{
    const struct {
        int id;
        int max;
        int page;
    } sliders[] = {{1038, 200, 5}, {1039, 200, 5}, {1040, 200, 5}, {1045, 30, 3}};
    for (const auto& expected : sliders) {
        SCOPED_TRACE(expected.id);
        QSlider* slider = Slider(expected.id);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), expected.max);
        EXPECT_EQ(slider->pageStep(), expected.page);
        // Each slider starts at half its range: 100 of 200 for the tone sliders, 15 of 30 for the
        // rotation.
        EXPECT_EQ(slider->value(), expected.max / 2);
    }

    // Returns all entries together with the chosen one, so a single comparison covers both the
    // contents and the starting choice.
    auto items = [this](int id) {
        QStringList texts;
        auto* combo = Control<CCJFlatComboBox>(id);
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return std::make_pair(texts, combo->currentText());
    };
    const QStringList counts({"1장", "2장", "3장", "4장", "5장"});
    // Three copies are the starting choice in both count lists; tests that leave the count alone
    // rely on this.
    EXPECT_EQ(items(1042), std::make_pair(counts, QStringLiteral("3장")));
    EXPECT_EQ(items(1049), std::make_pair(counts, QStringLiteral("3장")));
    EXPECT_EQ(items(1046), std::make_pair(QStringList({"미사용", "1픽셀", "2픽셀", "3픽셀"}),
                                          QStringLiteral("미사용")));

    QStringList headings;
    for (int c = 0; c < ImageList()->GetColumnCount(); ++c)
        headings << ImageList()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, QStringList({"No", "파일명", "경로", "태그유무"}));
    // With single selection at most one row can be selected, which suits a page that works on one
    // current image.
    EXPECT_EQ(ImageList()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(PageLayout, EnterAndEscapeDoNotCloseThePage)
{
    // Escape closes a plain QDialog and Enter presses its default button, so the page has to keep
    // these keys from doing so. They go to the page, the read-only edit field and the list in
    // turn, because each of these may treat a key differently before it reaches the page.
    for (QWidget* target : {static_cast<QWidget*>(m_page.get()), Control<QWidget>(1009),
                            static_cast<QWidget*>(ImageList())}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    // One check after all nine key presses is enough, since nothing in the loop would show the
    // page again.
    EXPECT_TRUE(m_page->isVisible());
}

TEST_F(PageLayout, PageIsWhiteBetweenItsControls)
{
    const QImage page = m_page->grab().toImage();
    // The points avoid every control that draws: the first lies in the gap between the list group
    // ending at 485 and the right group starting at 497, the second in the bottom right corner,
    // and the third inside the right group, left of the preview and below the crop list.
    for (const QPoint& point : {QPoint(490, 300), QPoint(900, 510), QPoint(560, 400)})
        EXPECT_EQ(page.pixel(point), qRgb(255, 255, 255)) << point.x() << "," << point.y();
}

} // namespace
} // namespace AdjustPageTest
