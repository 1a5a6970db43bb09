/*
 * Drives an AdjustPageState through page events and checks what it then reports, without any
 * window. Each event method changes the state and may return an AdjustPreviewAction that tells
 * what the preview has to show next. The first test plays lists of events and compares the enables
 * at the end; the others call the methods directly and check the returned action, the current
 * index and the remembered slider move. Order matters throughout, since an answer depends on the
 * events before it.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "adjust/AdjustPageState.h"

using Ombrelic::AdjustPageEnables;
using Ombrelic::AdjustPageState;
using Ombrelic::AdjustPreviewAction;

namespace
{

using Event = std::function<void(AdjustPageState&)>;

// The second argument has to be false here: with true the row is ignored and no image becomes
// current.
const Event kSelectFirst = [](AdjustPageState& s) { s.ImageSelected(0, false); };
const Event kEmptied = [](AdjustPageState& s) { s.ImagesEmptied(); };
const Event kAutoOn = [](AdjustPageState& s) { s.AutoToggled(true); };
const Event kAutoOff = [](AdjustPageState& s) { s.AutoToggled(false); };
const Event kRotateOn = [](AdjustPageState& s) { s.RotateToggled(true); };
const Event kRotateOff = [](AdjustPageState& s) { s.RotateToggled(false); };
// Passes true, so the lack of a current image is what keeps the tone disabled in "slider without
// image".
const Event kSlider = [](AdjustPageState& s) { s.SliderMoved(true); };
const Event kDefaults = [](AdjustPageState& s) { s.DefaultsPressed(); };
const Event kRunning = [](AdjustPageState& s) { s.RunningChanged(true); };
const Event kStopped = [](AdjustPageState& s) { s.RunningChanged(false); };

AdjustPageEnables Expect(bool bTone, bool bAngle, bool bAutoCount, bool bFlipAndCrop,
                         bool bCommands)
{
    // One argument fills two neighbouring members, because flip and crop are enabled and disabled
    // together in these cases.
    return AdjustPageEnables{bTone, bAngle, bAutoCount, bFlipAndCrop, bFlipAndCrop, bCommands};
}

} // namespace

TEST(AdjustPageState, EventSequencesDecideWhatCanBeUsed)
{
    struct Case {
        const char* name;
        std::vector<Event> events;
        AdjustPageEnables expected;
    };
    // Auto and rotation work differently under the defaults: auto stays on, while rotation ends
    // and takes the angle with it. Auto also leaves the tone to the current image and swaps the
    // flip and crop controls for its count. A run takes away the commands and nothing else.
    const Case cases[] = {
        {"at start", {}, Expect(false, false, false, true, true)},
        {"image current", {kSelectFirst}, Expect(true, false, false, true, true)},
        {"image then emptied", {kSelectFirst, kEmptied}, Expect(false, false, false, true, true)},
        {"slider without image", {kSlider}, Expect(false, false, false, true, true)},
        {"auto on", {kAutoOn}, Expect(false, false, true, false, true)},
        {"auto keeps the tone", {kSelectFirst, kAutoOn}, Expect(true, false, true, false, true)},
        {"auto on and off", {kAutoOn, kAutoOff}, Expect(false, false, false, true, true)},
        {"rotate", {kRotateOn}, Expect(false, true, false, true, true)},
        {"rotate on and off", {kRotateOn, kRotateOff}, Expect(false, false, false, true, true)},
        {"defaults end the rotation",
         {kSelectFirst, kRotateOn, kDefaults},
         Expect(true, false, false, true, true)},
        {"defaults leave auto", {kAutoOn, kDefaults}, Expect(false, false, true, false, true)},
        {"running", {kSelectFirst, kRunning}, Expect(true, false, false, true, false)},
        {"run over", {kRunning, kStopped}, Expect(false, false, false, true, true)},
    };
    for (const Case& c : cases) {
        // A new state for each case, so that no event leaks into the next sequence.
        AdjustPageState state;
        for (const Event& event : c.events)
            event(state);
        EXPECT_EQ(state.Enables(), c.expected) << c.name;
    }
}

TEST(AdjustPageState, OnlyARowOfAFilledListBecomesCurrent)
{
    AdjustPageState state;
    EXPECT_EQ(state.ImageSelected(-1, false), AdjustPreviewAction::None);
    // Row 2 would be acceptable by its number; the true flag alone makes the state refuse it.
    EXPECT_EQ(state.ImageSelected(2, true), AdjustPreviewAction::None);
    EXPECT_EQ(state.SelectedIndex(), -1);
    EXPECT_EQ(state.ImageSelected(2, false), AdjustPreviewAction::ShowSource);
    EXPECT_EQ(state.SelectedIndex(), 2);
    // Reports of no row leave the current image as it was.
    EXPECT_EQ(state.ImageSelected(-1, false), AdjustPreviewAction::None);
    EXPECT_EQ(state.SelectedIndex(), 2);
    // Emptying the list is what brings the index back to -1, unlike a report of no row.
    state.ImagesEmptied();
    EXPECT_EQ(state.SelectedIndex(), -1);
}

TEST(AdjustPageState, PreviewRendersOnlyWithACurrentImageAndItsCopy)
{
    struct Case {
        bool bImage;
        bool bHasSource;
        AdjustPreviewAction slider;
    };
    const Case cases[] = {
        {false, false, AdjustPreviewAction::None},
        {false, true, AdjustPreviewAction::None},
        {true, false, AdjustPreviewAction::None},
        {true, true, AdjustPreviewAction::Render},
    };
    // All four combinations are tried, which shows that neither the image nor the copy is enough
    // alone.
    for (const Case& c : cases) {
        AdjustPageState state;
        if (c.bImage)
            state.ImageSelected(0, false);
        EXPECT_EQ(state.SliderMoved(c.bHasSource), c.slider) << c.bImage << c.bHasSource;
        // A slider move counts even when nothing is rendered.
        EXPECT_TRUE(state.IsSliderMoved());
    }
}

TEST(AdjustPageState, FlipShowsTheImageAsItIsUntilASliderMoves)
{
    AdjustPageState state;
    EXPECT_EQ(state.FlipToggled(true), AdjustPreviewAction::None);
    state.ImageSelected(0, false);
    // With an image current the argument decides: false gives None, true gives RenderPlain as long
    // as no slider has moved.
    EXPECT_EQ(state.FlipToggled(false), AdjustPreviewAction::None);
    EXPECT_EQ(state.FlipToggled(true), AdjustPreviewAction::RenderPlain);
    state.SliderMoved(true);
    EXPECT_EQ(state.FlipToggled(true), AdjustPreviewAction::Render);
    // A new image keeps the slider move; the defaults end it.
    state.ImageSelected(1, false);
    EXPECT_EQ(state.FlipToggled(true), AdjustPreviewAction::Render);
    // The defaults clear the slider move but keep image 1 current, so the next flip is plain again
    // instead of None.
    EXPECT_EQ(state.DefaultsPressed(), AdjustPreviewAction::ShowSource);
    EXPECT_FALSE(state.IsSliderMoved());
    EXPECT_EQ(state.FlipToggled(true), AdjustPreviewAction::RenderPlain);
}

TEST(AdjustPageState, DefaultsShowTheSourceOnlyWithACurrentImage)
{
    AdjustPageState state;
    // The move is recorded although there is no image and no copy, so the defaults have something
    // to clear below.
    state.SliderMoved(false);
    EXPECT_EQ(state.DefaultsPressed(), AdjustPreviewAction::None);
    EXPECT_FALSE(state.IsSliderMoved());
}
