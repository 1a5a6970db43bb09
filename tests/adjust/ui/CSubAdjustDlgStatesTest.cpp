/*
 * Checks which controls of the adjust page can be used at a given moment and what changes that.
 * Three conditions decide it separately: a current image enables the tone sliders and the default
 * button, the rotation check enables the angle slider, and automatic generation swaps its count
 * list for the flip and the crop. The tests click, move sliders and choose items, then read back
 * enabled states, value texts and preview pixels. Where a current image is needed, files are added
 * first and a row is clicked after that.
 */
#include <map>

#include <QCheckBox>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include "AdjustPageTestSupport.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_ListCtrlEx.h"
#include "preview/CPreViewWnd.h"

namespace AdjustPageTest
{
namespace
{

using KVX::KVX_Control::CCJFlatComboBox;

// The ids whose enabled state the rules of the page decide.
const int kRuledIds[] = {Adjust::kGamma,    Adjust::kBrightness, Adjust::kContrast, Adjust::kAngle,
                         Adjust::kDefaults, Adjust::kAutoCount,  Adjust::kFlip,     Adjust::kCrop};

class States : public AdjustPageFixture
{
  protected:
    // A snapshot of the eight ruled controls, which has to be taken again after each click. As a
    // map it can be compared whole, so one wrong state among the eight fails the test and is
    // printed with the others.
    std::map<int, bool> Enabled() const
    {
        std::map<int, bool> enabled;
        for (int id : kRuledIds)
            enabled[id] = Control<QWidget>(id)->isEnabled();
        return enabled;
    }
    CCJFlatComboBox* Combo(int id) const { return Control<CCJFlatComboBox>(id); }
};

TEST_F(States, AtStartOnlyTheFlipAndTheCropCanBeUsed)
{
    EXPECT_EQ(Enabled(), (std::map<int, bool>{{Adjust::kGamma, false},
                                              {Adjust::kBrightness, false},
                                              {Adjust::kContrast, false},
                                              {Adjust::kAngle, false},
                                              {Adjust::kDefaults, false},
                                              {Adjust::kAutoCount, false},
                                              {Adjust::kFlip, true},
                                              {Adjust::kCrop, true}}));
    for (int id : {Adjust::kGammaValue, Adjust::kBrightnessValue, Adjust::kContrastValue,
                   Adjust::kAngleValue})
        EXPECT_EQ(StaticText(id), QStringLiteral("0")) << id;
    // -1 stands for no current image; rows count from 0.
    EXPECT_EQ(m_page->SelectedIndex(), -1);
}

TEST_F(States, CurrentImageEnablesTheToneSlidersAndTheDefaultButton)
{
    AddFiles({Fixture("plain.png"), Fixture("exif.jpg")});
    ClickRow(1);
    EXPECT_EQ(m_page->SelectedIndex(), 1);
    EXPECT_EQ(StaticText(Panel::kPath), Fixture("exif.jpg"));
    const auto enabled = Enabled();
    for (int id : {Adjust::kGamma, Adjust::kBrightness, Adjust::kContrast, Adjust::kDefaults})
        EXPECT_TRUE(enabled.at(id)) << id;
    // A current image is not enough for the angle slider, which waits for the rotation check.
    EXPECT_FALSE(enabled.at(Adjust::kAngle));
    EXPECT_GT(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);

    // Deleting every row empties the preview and takes the current image away again.
    Click(Panel::kDeleteAll);
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    // Asks the widgets again, because the map above was taken before the rows were deleted.
    for (int id : {Adjust::kGamma, Adjust::kBrightness, Adjust::kContrast, Adjust::kDefaults})
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);
    EXPECT_EQ(StaticText(Panel::kPath), Fixture("exif.jpg")); // the path label keeps its text
}

TEST_F(States, DeletingTheOnlyRowLeavesNoCurrentImageWhileOtherRowsKeepIt)
{
    AddFiles({Fixture("plain.png"), Fixture("exif.jpg")});
    ClickRow(0);
    Click(Panel::kDeleteSelected);
    // Row 0 is gone and the second file has moved up, so the index is 0 before and after. The
    // enabled slider and the filled preview show that a current image is still there.
    EXPECT_EQ(m_page->SelectedIndex(), 0);
    EXPECT_TRUE(Slider(Adjust::kGamma)->isEnabled());
    EXPECT_GT(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);
    // No row is clicked in between: the row that moved up is already the selected one, and this
    // deletes it.
    Click(Panel::kDeleteSelected);
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    EXPECT_FALSE(Slider(Adjust::kGamma)->isEnabled());
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(States, AutomaticGenerationSwapsTheCountForFlipAndCrop)
{
    AddFiles({Fixture("plain.png")});
    ClickRow(0);
    Click(Adjust::kAuto);
    EXPECT_TRUE(CheckBox(Adjust::kAuto)->isChecked());
    auto enabled = Enabled();
    EXPECT_TRUE(enabled.at(Adjust::kAutoCount));
    EXPECT_FALSE(enabled.at(Adjust::kFlip));
    EXPECT_FALSE(enabled.at(Adjust::kCrop));
    for (int id : {Adjust::kGamma, Adjust::kBrightness, Adjust::kContrast})
        EXPECT_TRUE(enabled.at(id)) << id; // the tone sliders keep their state

    Click(Adjust::kAuto);
    enabled = Enabled();
    EXPECT_FALSE(enabled.at(Adjust::kAutoCount));
    EXPECT_TRUE(enabled.at(Adjust::kFlip));
    EXPECT_TRUE(enabled.at(Adjust::kCrop));
}

TEST_F(States, TheRotationLabelTogglesTheCheckAndTheSliderFollowsIt)
{
    auto* rotate = Control<QCheckBox>(Adjust::kRotate);
    Click(Adjust::kRotateLabel);
    EXPECT_TRUE(rotate->isChecked());
    // No file was added in this test, so the slider follows the rotation check alone and needs no
    // current image.
    EXPECT_TRUE(Slider(Adjust::kAngle)->isEnabled());
    Click(Adjust::kRotateLabel);
    EXPECT_FALSE(rotate->isChecked());
    EXPECT_FALSE(Slider(Adjust::kAngle)->isEnabled());
    Click(Adjust::kRotate);
    EXPECT_TRUE(rotate->isChecked());
    EXPECT_TRUE(Slider(Adjust::kAngle)->isEnabled());
}

// A double click made by the window system changes each switch once: the three skinned check
// boxes and the rotation label.
TEST_F(States, DoubleClicksChangeEachSwitchOnce)
{
    AddFiles({Fixture("plain.png")});
    ClickRow(0);
    // Sent to the native window and not to the control, so Qt finds the control under the point
    // itself; the point is therefore mapped to window coordinates. A double click brings two
    // presses, and a switch that took both would end where it began.
    const auto doubleClick = [](QWidget* control) {
        QWidget* window = control->window();
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                           control->mapTo(window, QPoint(4, control->height() / 2)));
    };
    // The automatic generation box comes last because ticking it disables the flip, which could
    // then no longer be switched.
    for (int id : {Adjust::kFlip, Adjust::kBatchRotate, Adjust::kBatchFlip, Adjust::kAuto}) {
        const bool before = CheckBox(id)->isChecked();
        doubleClick(CheckBox(id));
        EXPECT_NE(CheckBox(id)->isChecked(), before) << id;
    }
    auto* rotate = Control<QCheckBox>(Adjust::kRotate);
    const bool before = rotate->isChecked();
    doubleClick(Control<QWidget>(Adjust::kRotateLabel));
    EXPECT_NE(rotate->isChecked(), before);
}

TEST_F(States, ValueTextsShowTheSliderPositionsLessTheirRest)
{
    AddFiles({Fixture("plain.png")});
    ClickRow(0);
    Click(Adjust::kRotateLabel);
    // The text is the position less half the range: gamma 50 - 100 = -50, angle 0 - 15 = -15 and
    // 30 - 15 = 15.
    const struct {
        int slider;
        int position;
        int text;
        const char* shown;
    } moves[] = {{Adjust::kGamma, 50, Adjust::kGammaValue, "-50"},
                 {Adjust::kBrightness, 200, Adjust::kBrightnessValue, "100"},
                 {Adjust::kContrast, 0, Adjust::kContrastValue, "-100"},
                 {Adjust::kAngle, 0, Adjust::kAngleValue, "-15"},
                 {Adjust::kAngle, 30, Adjust::kAngleValue, "15"}};
    for (const auto& move : moves) {
        Slider(move.slider)->setValue(move.position);
        // Read without Settle(), so the text has to change within the setValue call.
        EXPECT_EQ(StaticText(move.text), QString::fromUtf8(move.shown)) << move.slider;
    }
    EXPECT_TRUE(m_page->IsSliderMoved());
}

TEST_F(States, DefaultButtonPutsTheAdjustmentsBackAndLeavesTheRest)
{
    AddFiles({Fixture("plain.png")});
    ClickRow(0);
    Click(Adjust::kRotateLabel);
    // 7 fits both ranges, 0 to 200 and 0 to 30, and differs from both rest positions, 100 and 15.
    for (int id : {Adjust::kGamma, Adjust::kBrightness, Adjust::kContrast, Adjust::kAngle})
        Slider(id)->setValue(7);
    // The flip has to be clicked before automatic generation is turned on, since that disables it.
    // The automatic count is chosen afterwards, when its list can be used.
    Click(Adjust::kFlip);
    Combo(Adjust::kCrop)->setCurrentIndex(3);
    Combo(Adjust::kBatchCount)->setCurrentIndex(4);
    Click(Adjust::kAuto);
    Combo(Adjust::kAutoCount)->setCurrentIndex(0);
    // Without a ticked flip here, the check that the default button unticks it would prove
    // nothing.
    ASSERT_TRUE(CheckBox(Adjust::kFlip)->isChecked());

    Click(Adjust::kDefaults);
    for (int id : {Adjust::kGamma, Adjust::kBrightness, Adjust::kContrast})
        EXPECT_EQ(Slider(id)->value(), 100) << id;
    EXPECT_EQ(Slider(Adjust::kAngle)->value(), 15);
    for (int id : {Adjust::kGammaValue, Adjust::kBrightnessValue, Adjust::kContrastValue,
                   Adjust::kAngleValue})
        EXPECT_EQ(StaticText(id), QStringLiteral("0")) << id;
    EXPECT_FALSE(Control<QCheckBox>(Adjust::kRotate)->isChecked());
    EXPECT_FALSE(Slider(Adjust::kAngle)->isEnabled());
    EXPECT_FALSE(CheckBox(Adjust::kFlip)->isChecked());
    EXPECT_EQ(Combo(Adjust::kCrop)->currentIndex(), 0);
    // The button moves the sliders itself, yet these moves must not leave the page marked as
    // moved.
    EXPECT_FALSE(m_page->IsSliderMoved());
    // Left as they were.
    EXPECT_TRUE(CheckBox(Adjust::kAuto)->isChecked());
    // Both lists start at index 2, so 0 here and 4 below would show up an unwanted reset.
    EXPECT_EQ(Combo(Adjust::kAutoCount)->currentIndex(), 0);
    EXPECT_EQ(Combo(Adjust::kBatchCount)->currentIndex(), 4);
}

} // namespace
} // namespace AdjustPageTest
