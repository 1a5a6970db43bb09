/*
 * Pins down which controls of the page can be used in each state, and what the sliders, switches
 * and default button do to one another. Files are added and a row is clicked to get a current
 * image, then controls are driven by their numeric ids and the enabled states, label texts and
 * preview pixels are read back. Three influences meet here: the current image rules the tone
 * sliders and the default button, the rotation check rules its slider, and automatic generation
 * rules the count, the flip and the crop.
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
const int kRuledIds[] = {1038, 1039, 1040, 1045, 1011, 1042, 1044, 1046};

class States : public AdjustPageFixture
{
  protected:
    // Takes a snapshot, not a live view: after a click it has to be called again to see the new
    // states. A missing id in an expected map makes the comparison fail, so the whole set is
    // checked at once.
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
    EXPECT_EQ(Enabled(), (std::map<int, bool>{{1038, false},
                                              {1039, false},
                                              {1040, false},
                                              {1045, false},
                                              {1011, false},
                                              {1042, false},
                                              {1044, true},
                                              {1046, true}}));
    for (int id : {1018, 1022, 1024, 1031})
        EXPECT_EQ(StaticText(id), QStringLiteral("0")) << id;
    EXPECT_EQ(m_page->SelectedIndex(), -1);
}

TEST_F(States, CurrentImageEnablesTheToneSlidersAndTheDefaultButton)
{
    AddFiles({Fixture("plain.png"), Fixture("exif.jpg")});
    ClickRow(1);
    EXPECT_EQ(m_page->SelectedIndex(), 1);
    EXPECT_EQ(StaticText(1028), Fixture("exif.jpg"));
    const auto enabled = Enabled();
    for (int id : {1038, 1039, 1040, 1011})
        EXPECT_TRUE(enabled.at(id)) << id;
    // The rotation slider stays off although there is a current image, because it follows the
    // rotation check and not the selection.
    EXPECT_FALSE(enabled.at(1045));
    EXPECT_GT(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);

    // Deleting every row empties the preview and takes the current image away again.
    Click(1017);
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    for (int id : {1038, 1039, 1040, 1011})
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);
    EXPECT_EQ(StaticText(1028), Fixture("exif.jpg")); // the path label keeps its text
}

TEST_F(States, DeletingTheOnlyRowLeavesNoCurrentImageWhileOtherRowsKeepIt)
{
    AddFiles({Fixture("plain.png"), Fixture("exif.jpg")});
    ClickRow(0);
    Click(1016);
    // Rows move up after a deletion, so index 0 now means the former second row. The second
    // deletion leaves no row, and the index drops to -1.
    EXPECT_EQ(m_page->SelectedIndex(), 0);
    EXPECT_TRUE(Slider(1038)->isEnabled());
    EXPECT_GT(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);
    Click(1016);
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    EXPECT_FALSE(Slider(1038)->isEnabled());
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(PreviewImage()), 0);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(States, AutomaticGenerationSwapsTheCountForFlipAndCrop)
{
    AddFiles({Fixture("plain.png")});
    ClickRow(0);
    Click(1041);
    EXPECT_TRUE(CheckBox(1041)->isChecked());
    auto enabled = Enabled();
    EXPECT_TRUE(enabled.at(1042));
    EXPECT_FALSE(enabled.at(1044));
    EXPECT_FALSE(enabled.at(1046));
    for (int id : {1038, 1039, 1040})
        EXPECT_TRUE(enabled.at(id)) << id; // the tone sliders keep their state

    Click(1041);
    enabled = Enabled();
    EXPECT_FALSE(enabled.at(1042));
    EXPECT_TRUE(enabled.at(1044));
    EXPECT_TRUE(enabled.at(1046));
}

TEST_F(States, TheRotationLabelTogglesTheCheckAndTheSliderFollowsIt)
{
    auto* rotate = Control<QCheckBox>(1047);
    Click(1030);
    EXPECT_TRUE(rotate->isChecked());
    EXPECT_TRUE(Slider(1045)->isEnabled());
    Click(1030);
    EXPECT_FALSE(rotate->isChecked());
    EXPECT_FALSE(Slider(1045)->isEnabled());
    Click(1047);
    EXPECT_TRUE(rotate->isChecked());
    EXPECT_TRUE(Slider(1045)->isEnabled());
}

// A double click made by the window system changes each switch once: the three skinned check
// boxes and the rotation label.
TEST_F(States, DoubleClicksChangeEachSwitchOnce)
{
    AddFiles({Fixture("plain.png")});
    ClickRow(0);
    // The events go to the native window and not to the control, so Qt picks the receiver itself
    // as it does for real input. The point lies 4 pixels from the control's left edge at half its
    // height, mapped to window coordinates. The window needs its native handle by then.
    const auto doubleClick = [](QWidget* control) {
        QWidget* window = control->window();
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                           control->mapTo(window, QPoint(4, control->height() / 2)));
    };
    // 1044 has to come before 1041: switching 1041 on disables 1044, which would then ignore the
    // clicks.
    for (int id : {1044, 1050, 1051, 1041}) {
        // The old state is kept because a switch that reacted to both clicks of the pair would end
        // where it began, and comparing with it shows that.
        const bool before = CheckBox(id)->isChecked();
        doubleClick(CheckBox(id));
        EXPECT_NE(CheckBox(id)->isChecked(), before) << id;
    }
    auto* rotate = Control<QCheckBox>(1047);
    const bool before = rotate->isChecked();
    doubleClick(Control<QWidget>(1030));
    EXPECT_NE(rotate->isChecked(), before);
}

TEST_F(States, ValueTextsShowTheSliderPositionsLessTheirRest)
{
    AddFiles({Fixture("plain.png")});
    ClickRow(0);
    Click(1030);
    // Each text is the position less the slider's rest, which is 100 for the three tone sliders
    // and 15 for the rotation. So 50 gives 50 - 100 = -50, 200 gives 100, and rotation 0 and 30
    // give -15 and 15.
    const struct {
        int slider;
        int position;
        int text;
        const char* shown;
    } moves[] = {{1038, 50, 1018, "-50"},
                 {1039, 200, 1022, "100"},
                 {1040, 0, 1024, "-100"},
                 {1045, 0, 1031, "-15"},
                 {1045, 30, 1031, "15"}};
    for (const auto& move : moves) {
        Slider(move.slider)->setValue(move.position);
        EXPECT_EQ(StaticText(move.text), QString::fromUtf8(move.shown)) << move.slider;
    }
    EXPECT_TRUE(m_page->IsSliderMoved());
}

TEST_F(States, DefaultButtonPutsTheAdjustmentsBackAndLeavesTheRest)
{
    AddFiles({Fixture("plain.png")});
    ClickRow(0);
    Click(1030);
    // 7 is neither 100 nor 15, so all four sliders really leave their rest and the reset has
    // something to undo.
    for (int id : {1038, 1039, 1040, 1045})
        Slider(id)->setValue(7);
    // Flip and crop are set before 1041 is switched on, since that disables both and a click on
    // the flip would do nothing.
    Click(1044);
    Combo(1046)->setCurrentIndex(3);
    Combo(1049)->setCurrentIndex(4);
    Click(1041);
    Combo(1042)->setCurrentIndex(0);
    // Makes sure the flip is on before the reset; otherwise finding it off later would prove
    // nothing.
    ASSERT_TRUE(CheckBox(1044)->isChecked());

    Click(1011);
    for (int id : {1038, 1039, 1040})
        EXPECT_EQ(Slider(id)->value(), 100) << id;
    EXPECT_EQ(Slider(1045)->value(), 15);
    for (int id : {1018, 1022, 1024, 1031})
        EXPECT_EQ(StaticText(id), QStringLiteral("0")) << id;
    // The check goes off with the reset, and the rotation slider is disabled along with it.
    EXPECT_FALSE(Control<QCheckBox>(1047)->isChecked());
    EXPECT_FALSE(Slider(1045)->isEnabled());
    EXPECT_FALSE(CheckBox(1044)->isChecked());
    EXPECT_EQ(Combo(1046)->currentIndex(), 0);
    EXPECT_FALSE(m_page->IsSliderMoved());
    // Left as they were.
    EXPECT_TRUE(CheckBox(1041)->isChecked());
    EXPECT_EQ(Combo(1042)->currentIndex(), 0);
    EXPECT_EQ(Combo(1049)->currentIndex(), 4);
}

} // namespace
} // namespace AdjustPageTest
