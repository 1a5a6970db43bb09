/*
 * Checks the adjust page as it stands at rest, with no files added: where its controls sit, which
 * texts, colours and frames they paint, and which ranges and items they start with. The tests work
 * from tables of control ids and expected values, so a deliberate change of the layout is made in
 * a table row and not in the checks. Rectangles and the common looks go through the shared
 * OmbrelicTest helpers. The preview border, the check boxes and the default button are compared
 * with pixels grabbed from the widgets.
 */
#include <QCheckBox>
#include <QSlider>

#include "AdjustPageTestSupport.h"
#include "PageLooks.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "preview/CPreViewWnd.h"
#include "res/ResourceLoader.h"

namespace AdjustPageTest
{
namespace
{

using PageLayout = AdjustPageFixture;
using KVX::KVX_Control::CCJFlatComboBox;

// The page's own controls, and those of the image-list half that sit elsewhere on each page:
// template rectangles in pixels (8-point base units 6 x 13, edges converted one by one); the
// buttons at the pixel rectangles they are moved to; the closed drop-down lists one line high;
// the preview inside its one-pixel border.
TEST_F(PageLayout, EveryControlSitsAtItsPlace)
{
    // Each QRect is x, y, width, height in page coordinates. Like rows can differ by one pixel, as
    // with the gamma slider 24 high and the contrast slider 25 high, because every edge is rounded
    // on its own. Evening out such rows would break the match.
    const std::pair<int, QRect> places[] = {
        {Adjust::kBatchNote, {17, 44, 316, 15}},
        {Panel::kImageList, {14, 62, 460, 359}},
        {Adjust::kBatchRotate, {336, 426, 68, 16}},
        {Adjust::kBatchFlip, {411, 426, 68, 16}},
        {Adjust::kBatchCount, {299, 445, 51, 21}},
        {Adjust::kGenerateAll, {355, 442, 120, 26}},
        {Panel::kPath, {47, 492, 433, 15}},
        {Adjust::kAdjustGroup, {497, 76, 402, 403}},
        {Adjust::kGammaLabel, {515, 106, 54, 14}},
        {Adjust::kGamma, {575, 101, 228, 24}},
        {Adjust::kGammaValue, {819, 106, 54, 14}},
        {Adjust::kBrightnessLabel, {515, 137, 54, 14}},
        {Adjust::kBrightness, {575, 132, 228, 24}},
        {Adjust::kBrightnessValue, {819, 137, 54, 14}},
        {Adjust::kContrastLabel, {515, 169, 54, 15}},
        {Adjust::kContrast, {575, 164, 228, 25}},
        {Adjust::kContrastValue, {819, 169, 54, 15}},
        {Adjust::kRotate, {516, 200, 12, 16}},
        {Adjust::kRotateLabel, {534, 200, 42, 15}},
        {Adjust::kAngle, {575, 195, 228, 24}},
        {Adjust::kAngleValue, {819, 200, 54, 15}},
        {Adjust::kDefaults, {513, 232, 70, 26}},
        {Adjust::kAuto, {660, 239, 68, 16}},
        {Adjust::kAutoCountLabel, {737, 237, 55, 15}},
        {Adjust::kAutoCount, {798, 232, 81, 21}},
        {Adjust::kFlip, {515, 271, 67, 17}},
        {Adjust::kCropLabel, {516, 297, 81, 15}},
        {Adjust::kCrop, {516, 315, 81, 21}},
        {Adjust::kAdjustPreview, {612, 269, 274, 196}},
        {Adjust::kAutoNote, {503, 488, 262, 14}},
        {Adjust::kGenerate, {806, 482, 90, 26}},
    };
    OmbrelicTest::ExpectControlsAt(m_page.get(), places);
    // The preview's border: black one pixel outside the box, white just inside.
    const QImage page = m_page->grab().toImage();
    // The border lies outside the preview widget, so it is read from a grab of the whole page. The
    // box {612, 269, 274, 196} covers x 612 to 885 and y 269 to 464, which makes 611 and 886 the
    // columns beside it and 268 the row above. Grab pixels match widget coordinates only at a
    // device pixel ratio of 1.
    EXPECT_EQ(page.pixel(611, 300), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(886, 300), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(700, 268), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(612, 300), qRgb(255, 255, 255));
}

TEST_F(PageLayout, GroupBoxesTextsAndCheckBoxesHaveTheirLooks)
{
    OmbrelicTest::ExpectGroupBoxLook(Control<KVX::KVX_Control::CXPGroupBox>(Adjust::kAdjustGroup),
                                     "이미지 변경 정보", QColor(255, 255, 255));

    const QColor grey(102, 102, 102);
    const QColor blue(0, 0, 255);
    // Captions are grey and bold, slider values blue and bold, the two notes blue and not bold.
    // The values read "0" because the page shows a slider's position less its middle: 100 - 100
    // for the tone sliders, 15 - 15 for the angle.
    const struct {
        int id;
        const char* text;
        QColor colour;
        bool bold;
    } texts[] = {
        {Adjust::kGammaLabel, "감마설정:", grey, true},
        {Adjust::kBrightnessLabel, "밝기설정:", grey, true},
        {Adjust::kContrastLabel, "명도설정:", grey, true},
        {Adjust::kRotateLabel, "회 전:", grey, true},
        {Adjust::kAutoCountLabel, "생성갯수:", grey, true},
        {Adjust::kCropLabel, "픽셀 자르기", grey, true},
        {Adjust::kGammaValue, "0", blue, true},
        {Adjust::kBrightnessValue, "0", blue, true},
        {Adjust::kContrastValue, "0", blue, true},
        {Adjust::kAngleValue, "0", blue, true},
        {Adjust::kBatchNote, "전체이미지 자동생성은 선택(왼쪽)갯수 만큼 생성됩니다", blue, false},
        {Adjust::kAutoNote, "자동생성 선택시 감마,밝기,명도는 자동설정 됩니다.", blue, false},
    };
    for (const auto& expected : texts) {
        // Names the row in a failure raised inside the helper, which would otherwise point only at
        // the helper's own check.
        SCOPED_TRACE(expected.id);
        OmbrelicTest::ExpectLabelLook(Control<KVX::KVX_Control::KVX_FontStatic>(expected.id),
                                      expected.text, expected.colour, expected.bold);
    }

    for (const auto& [id, text] :
         {std::pair{Adjust::kAuto, "자동생성"}, std::pair{Adjust::kFlip, "좌우전환"},
          std::pair{Adjust::kBatchRotate, "회전적용"}, std::pair{Adjust::kBatchFlip, "좌우전환"}}) {
        // The flip box and the batch flip box carry the same text, so only the id tells their
        // failures apart.
        SCOPED_TRACE(id);
        auto* box = CheckBox(id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(text));
        EXPECT_EQ(box->GetMode(), 3);
        EXPECT_EQ(box->GetTextColor(), QColor(0, 0, 0));
        // Has to hold before the pixels are compared with the strip, so a box without one stops
        // the test here.
        ASSERT_TRUE(box->HasStrip());
        // Unticked at rest: the first 13 x 13 box image of strip 144.
        const QImage strip =
            Ombrelic::LoadBitmapResource(Ombrelic::ResourceId::kCheckBoxBitmap).toImage();
        // QImage compares the format as well as the pixels, so both sides are brought to RGB32
        // first. The mark is painted in the top left corner of the control, hence the same 13 x 13
        // rectangle on both sides.
        EXPECT_EQ(box->grab().toImage().copy(0, 0, 13, 13).convertToFormat(QImage::Format_RGB32),
                  strip.copy(0, 0, 13, 13).convertToFormat(QImage::Format_RGB32));
    }
    // The rotation check carries no text of its own; its caption is the separate kRotateLabel,
    // checked in the table above.
    EXPECT_TRUE(Control<QCheckBox>(Adjust::kRotate)->text().isEmpty());
}

// At rest each of the page's own buttons shows the first frame of its strip.
TEST_F(PageLayout, OwnButtonsShowTheFirstFrameOfTheirStrips)
{
    using Bitmap = Ombrelic::ResourceId::Bitmap;
    const std::pair<int, int> buttons[] = {{Adjust::kGenerateAll, Bitmap::kGenerateAllBitmap},
                                           {Adjust::kGenerate, Bitmap::kGenerateBitmap}};
    for (const auto& [id, bitmap] : buttons) {
        SCOPED_TRACE(id);
        OmbrelicTest::ExpectButtonAtRest(Control<KVX::KVX_Control::KVX_ButtonEx>(id), bitmap);
    }
    // The default button is disabled until an image is current: the third frame.
    EXPECT_EQ(
        Control<QWidget>(Adjust::kDefaults)->grab().toImage().convertToFormat(QImage::Format_RGB32),
        OmbrelicTest::StripFrame(Bitmap::kDefaultsBitmap, 2));
}

TEST_F(PageLayout, SlidersAndCombosStartAsSetUp)
{
    const struct {
        int id;
        int max;
        int page;
    } sliders[] = {{Adjust::kGamma, 200, 5},
                   {Adjust::kBrightness, 200, 5},
                   {Adjust::kContrast, 200, 5},
                   {Adjust::kAngle, 30, 3}};
    for (const auto& expected : sliders) {
        SCOPED_TRACE(expected.id);
        QSlider* slider = Slider(expected.id);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), expected.max);
        EXPECT_EQ(slider->pageStep(), expected.page);
        // Each slider rests in the middle of its range: 200 / 2 = 100 for the three tone sliders
        // and 30 / 2 = 15 for the angle.
        EXPECT_EQ(slider->value(), expected.max / 2);
    }

    // Returns the items in list order together with the current text, so one comparison covers
    // both the contents and the starting choice.
    auto items = [this](int id) {
        QStringList texts;
        auto* combo = Control<CCJFlatComboBox>(id);
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return std::make_pair(texts, combo->currentText());
    };
    // Both count lists hold these five items and start on the third, which is index 2.
    const QStringList counts({"1장", "2장", "3장", "4장", "5장"});
    EXPECT_EQ(items(Adjust::kAutoCount), std::make_pair(counts, QStringLiteral("3장")));
    EXPECT_EQ(items(Adjust::kBatchCount), std::make_pair(counts, QStringLiteral("3장")));
    EXPECT_EQ(items(Adjust::kCrop),
              std::make_pair(QStringList({"미사용", "1픽셀", "2픽셀", "3픽셀"}),
                             QStringLiteral("미사용")));
}

} // namespace
} // namespace AdjustPageTest
