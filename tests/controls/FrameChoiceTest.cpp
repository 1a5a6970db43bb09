/*
 * Checks the functions that turn a control's state into the number of the frame to draw, with no
 * widget involved. The table functions are tested for the frame they ask for, which can lie beyond
 * the strip; the Choose functions are tested for the frame that is finally drawn, inside the
 * strip. FramesOfStyle supplies the strip lengths that explain the difference between the two.
 */
#include <gtest/gtest.h>

#include "controls/FrameChoice.h"

using namespace KVX::KVX_Control;

namespace
{

// Short names for the states of the tables.
FrameState S(bool pressed, bool hover, bool hot, bool checked, bool disabled = false)
{
    // The flags are passed by position, so their order has to match the members of FrameState.
    return FrameState{pressed, hover, hot, checked, disabled};
}

// Shared by all the table tests; the skin button has no style, so its rows carry a 0 that is not
// read.
struct Row {
    int styleOrMode;
    FrameState state;
    int frame;
};

} // namespace

TEST(FrameChoiceTest, FramesPerStyle)
{
    // Indexed by style. Frames count from 0, so style 0 with 2 frames ends at frame 1 and style 4
    // with 5 frames at frame 4.
    const int expected[] = {2, 3, 3, 4, 5};
    for (int style = 0; style < 5; ++style)
        EXPECT_EQ(FramesOfStyle(style), expected[style]) << style;
    // 5 and -1 lie just outside the known styles at either end, and both fall back to a single
    // frame.
    EXPECT_EQ(FramesOfStyle(5), 1);
    EXPECT_EQ(FramesOfStyle(-1), 1);
}

TEST(FrameChoiceTest, ButtonTable)
{
    // Style 4 shows the precedence: disabled gives 4 even when hot, pressed under the mouse gives
    // 2 even when checked, hot gives 1 before checked gives 3. Hover without hot does not light
    // the button. Style 0 asks for frame 2 when pressed although its strip ends at 1; this table
    // keeps that raw answer.
    const Row rows[] = {
        {0, S(true, false, false, false), 2},      {0, S(false, true, true, true), 0},
        {1, S(true, false, false, false), 2},      {1, S(false, false, false, false), 0},
        {2, S(true, true, true, false), 2},        {2, S(true, false, false, false), 0},
        {3, S(false, true, true, false), 1},       {3, S(false, true, false, false), 0},
        {4, S(true, true, true, true), 2},         {4, S(true, false, false, true), 3},
        {4, S(true, false, false, false), 0},      {4, S(false, true, true, true), 1},
        {4, S(false, true, false, true), 3},       {4, S(false, false, false, false), 0},
        {4, S(false, true, true, false, true), 4}, {0, S(false, false, false, false, true), 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ButtonFrameTable(row.styleOrMode, row.state), row.frame)
            << "style " << row.styleOrMode << " pressed " << row.state.pressed << " hover "
            << row.state.hover << " hot " << row.state.hot << " checked " << row.state.checked;
}

TEST(FrameChoiceTest, ButtonExTable)
{
    // Style 4 has no frame of its own for an enabled button and hands this value back, so the row
    // expects 1 even though the button is pressed and checked.
    const int previous = 1;
    // The disabled rows ask for the last frame of their style: style 1 has 3 frames and gives 2,
    // style 3 has 4 and gives 3.
    const Row rows[] = {
        {0, S(true, false, false, false), 1},        {0, S(false, false, false, true), 0},
        {1, S(true, false, false, false), 1},        {1, S(false, false, false, false), 0},
        {1, S(false, false, false, false, true), 2}, {0, S(false, false, false, false, true), 1},
        {2, S(true, false, false, true), 2},         {3, S(false, false, false, false), 0},
        {3, S(false, false, false, false, true), 3}, {4, S(true, false, false, true), previous},
        {4, S(false, false, false, false, true), 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ButtonExFrameTable(row.styleOrMode, row.state, previous), row.frame)
            << "style " << row.styleOrMode << " pressed " << row.state.pressed << " checked "
            << row.state.checked << " disabled " << row.state.disabled;
}

TEST(FrameChoiceTest, SkinButtonTable)
{
    // A press counts only with the mouse over the button: without it, a checked button shows 3 and
    // an unchecked one 0. Disabled overrides all the other flags.
    const Row rows[] = {
        {0, S(true, true, true, false), 2},      {0, S(true, false, false, true), 3},
        {0, S(true, false, false, false), 0},    {0, S(false, true, true, true), 1},
        {0, S(false, true, false, true), 3},     {0, S(false, false, false, false), 0},
        {0, S(true, true, true, true, true), 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SkinButtonFrameTable(row.state), row.frame)
            << "pressed " << row.state.pressed << " hover " << row.state.hover << " hot "
            << row.state.hot << " checked " << row.state.checked;
}

TEST(FrameChoiceTest, CheckBoxTable)
{
    // Mode 1 ignores both hover and disabled. In mode 3 a disabled box gives 3 whether checked or
    // not, and checked wins over hover.
    const Row rows[] = {
        {1, S(false, false, false, false), 0},       {1, S(false, true, false, false), 0},
        {1, S(false, false, false, true), 1},        {1, S(false, false, false, true, true), 1},
        {3, S(false, false, false, false), 0},       {3, S(false, true, false, false), 1},
        {3, S(false, true, false, true), 2},         {3, S(false, false, false, true, true), 3},
        {3, S(false, false, false, false, true), 3}, {2, S(false, false, false, true), 2},
        {2, S(false, false, false, false, true), 3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CheckBoxFrameTable(row.styleOrMode, row.state), row.frame)
            << "mode " << row.styleOrMode << " hover " << row.state.hover << " checked "
            << row.state.checked << " disabled " << row.state.disabled;
}

// Where a table asks for a frame past the strip, the frame drawn is inside it: a disabled
// control shows its frame at rest, anything else the last frame.
TEST(FrameChoiceTest, FramesPastTheStripStayInside)
{
    // The frame is worked out while the array is built, so one loop can compare the results of
    // functions that take different arguments.
    struct Case {
        const char* what;
        int drawn;
        int expected;
    };
    // A pressed button of style 0 asks for 2 and gets 1, the last of its 2 frames. Disabled, it
    // asks for 4 and gets 0, its frame at rest, while style 4 has a frame 4 and keeps it. For a
    // disabled check box in mode 2 the frame at rest depends on the check: 0 without it, 2 with
    // it. Style 9 is handed 3 as the previous frame and still draws 0.
    const Case cases[] = {
        {"button style 0 pressed", ChooseButtonFrame(0, S(true, true, true, false)), 1},
        {"button style 0 disabled", ChooseButtonFrame(0, S(false, false, false, false, true)), 0},
        {"button style 3 disabled under the mouse",
         ChooseButtonFrame(3, S(false, true, true, false, true)), 0},
        {"button style 1 disabled", ChooseButtonFrame(1, S(false, false, false, false, true)), 0},
        {"button style 4 disabled", ChooseButtonFrame(4, S(false, true, true, true, true)), 4},
        {"check box mode 2 disabled", ChooseCheckBoxFrame(2, S(false, false, false, false, true)),
         0},
        {"check box mode 2 disabled checked",
         ChooseCheckBoxFrame(2, S(false, false, false, true, true)), 2},
        {"check box mode 0 checked", ChooseCheckBoxFrame(0, S(false, false, false, true)), 0},
        {"check box mode -1 checked", ChooseCheckBoxFrame(-1, S(false, false, false, true)), 0},
        {"check box mode 3 disabled", ChooseCheckBoxFrame(3, S(false, false, false, true, true)),
         3},
        {"button ex style 1 disabled",
         ChooseButtonExFrame(1, S(false, false, false, false, true), 0), 2},
        {"button ex style 9 keeps a frame", ChooseButtonExFrame(9, FrameState{}, 3), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.drawn, c.expected) << c.what;
}
