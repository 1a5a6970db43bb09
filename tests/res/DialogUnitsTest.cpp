/*
 * Checks the conversion from dialog units to pixels from the bottom up: the rounding of MulDiv,
 * single lengths scaled by the base units of a point size, and then whole rectangles. Each step
 * rests on the one before, so a rounding error in MulDiv is likely to show in the later tests too.
 */
#include <gtest/gtest.h>

#include "res/DialogUnits.h"

using namespace Ombrelic;

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    // The sign does not depend on which factor carries it, and halves move away from zero, so -4.5
    // becomes -5. A zero divisor gives -1 instead of a division.
    const Case cases[] = {
        {542, 7, 4, 949},  // 948.5
        {393, 14, 8, 688}, // 687.75
        {1, 6, 4, 2},      // 1.5
        {3, 1, 4, 1},      // 0.75
        {1, 1, 4, 0},      // 0.25
        {-3, 6, 4, -5},    // -4.5
        {3, -6, 4, -5},    // -4.5
        {-3, -6, 4, 5},    // 4.5
        {5, 6, -4, -8},    // -7.5
        {7, 0, 4, 0},
        {7, 3, 0, -1},                  // no divisor
        {2000000000, 3, 4, 1500000000}, // the product exceeds 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(DialogUnits, ConvertsWithTheBaseUnitsOfTheFont)
{
    struct Case {
        int dlu;
        int pointSize;
        int x, y;
    };
    // Horizontal lengths are divided by 4 and vertical ones by 8: 605 at 8 points is 605 * 6 / 4 =
    // 907.5, so 908 across, and 605 * 13 / 8 = 983.125, so 983 down. At 9 points 7 / 4 equals 14 /
    // 8, so x and y agree.
    const Case cases[] = {
        {542, 9, 949, 949},                     // the main window: 542 x 393 is 949 x 688
        {393, 9, 688, 688}, {605, 8, 908, 983}, // a page's width (x)
        {319, 8, 479, 518},                     // a page's height (y)
        {265, 8, 398, 431}, {33, 8, 50, 54},    {4, 8, 6, 7},
        {8, 9, 14, 14},     {0, 8, 0, 0},       {-1, 8, -2, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DluToPixelsX(c.dlu, c.pointSize), c.x) << c.dlu << " @ " << c.pointSize;
        EXPECT_EQ(DluToPixelsY(c.dlu, c.pointSize), c.y) << c.dlu << " @ " << c.pointSize;
    }
}

TEST(DialogUnits, OnlyTheTwoTemplateFontsAreKnown)
{
    EXPECT_FALSE(BaseUnitsForPointSize(10).has_value());
    // An unknown point size converts to 0 pixels, so callers get no other sign of it here.
    EXPECT_EQ(DluToPixelsX(100, 10), 0);
    EXPECT_EQ(DluToPixelsY(100, 0), 0);
    ASSERT_TRUE(BaseUnitsForPointSize(8).has_value());
    EXPECT_EQ(BaseUnitsForPointSize(8)->x, 6);
    EXPECT_EQ(BaseUnitsForPointSize(8)->y, 13);
    EXPECT_EQ(BaseUnitsForPointSize(9)->x, 7);
    EXPECT_EQ(BaseUnitsForPointSize(9)->y, 14);
}

TEST(DialogUnits, RectanglesConvertEdgeByEdge)
{
    struct Case {
        int x, y, w, h, pointSize;
        PixelRect expected;
    };
    // A width is the converted right edge minus the converted left edge, so neighbours that share
    // an edge still meet. In the last row 6 becomes 9 and 6 + 253 = 259 becomes 388.5, so 389,
    // leaving 380.
    const Case cases[] = {
        {0, 0, 542, 393, 9, {0, 0, 949, 688}},
        {7, 65, 528, 321, 9, {12, 114, 924, 562}}, // the main window's tab control
        {500, 7, 14, 14, 9, {875, 12, 25, 25}},
        // Left edge 1.5 rounds to 2, right edge is 3: width 1, not the rounded 1.5.
        {1, 0, 1, 0, 8, {2, 0, 1, 0}},
        {6, 10, 253, 14, 8, {9, 16, 380, 23}},
    };
    for (const Case& c : cases) {
        const PixelRect r = MapDialogRect(c.x, c.y, c.w, c.h, c.pointSize);
        EXPECT_EQ(r.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_EQ(r.y, c.expected.y) << c.x << "," << c.y;
        EXPECT_EQ(r.width, c.expected.width) << c.x << "," << c.y;
        EXPECT_EQ(r.height, c.expected.height) << c.x << "," << c.y;
    }
}
