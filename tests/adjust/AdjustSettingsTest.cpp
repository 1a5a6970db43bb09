/*
 * Checks how slider positions turn into the numbers of an adjustment. Gamma is a hundredth of the
 * position with a floor, while percentages and angles are distances from the middle of their
 * sliders. AdjustSettingsFromControls brings these conversions together with the switches and the
 * crop.
 */
#include <gtest/gtest.h>

#include "adjust/AdjustSettings.h"

using namespace Ombrelic;

TEST(AdjustSettings, GammaFromTheSliderHasItsFloorAndSinglePrecision)
{
    // Positions 1 to 4 would give 0.01 to 0.04 and are raised to the double 0.05. Steps such as 50
    // / 100 are exact in binary and need no cast.
    const struct {
        int nPos;
        double dGamma;
    } cases[] = {
        {0, 0.05},
        {1, 0.05},
        {4, 0.05},
        // 5 / 100 in single precision lies just above the double 0.05 and is kept as it is.
        {5, static_cast<double>(0.05f)},
        {6, static_cast<double>(0.06f)},
        {50, 0.5},
        {99, static_cast<double>(0.99f)},
        {100, 1.0},
        {101, static_cast<double>(1.01f)},
        {199, static_cast<double>(1.99f)},
        {200, 2.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GammaFromSlider(c.nPos), c.dGamma) << c.nPos;
    EXPECT_NE(static_cast<double>(0.01f), 0.01); // the single-precision steps are not decimal
}

TEST(AdjustSettings, PercentAndAngleAreTheOffsetsFromTheRestingPositions)
{
    // The middle is 100 for the tones and 15 for the angle: 150 gives 50 percent, 14 gives -1
    // degree.
    const struct {
        int nPos;
        double dPercent;
    } tones[] = {{0, -100.0}, {1, -99.0}, {99, -1.0}, {100, 0.0}, {150, 50.0}, {200, 100.0}};
    for (const auto& c : tones)
        EXPECT_EQ(PercentFromSlider(c.nPos), c.dPercent) << c.nPos;

    const struct {
        int nPos;
        double dAngle;
    } angles[] = {{0, -15.0}, {14, -1.0}, {15, 0.0}, {16, 1.0}, {30, 15.0}};
    for (const auto& c : angles)
        EXPECT_EQ(AngleFromSlider(c.nPos), c.dAngle) << c.nPos;
}

TEST(AdjustSettings, ControlsGiveEveryValueOfARun)
{
    // Untouched controls must give settings that change nothing.
    AdjustControlValues controls;
    const AdjustSettings resting = AdjustSettingsFromControls(controls);
    EXPECT_FALSE(resting.bFlip);
    EXPECT_FALSE(resting.bRotate);
    EXPECT_EQ(resting.dAngle, 0.0);
    EXPECT_EQ(resting.nCrop, 0);
    EXPECT_EQ(resting.dGamma, 1.0);
    EXPECT_EQ(resting.dBrightness, 0.0);
    EXPECT_EQ(resting.dContrast, 0.0);

    // Filled by position: flip, rotate, angle, crop, gamma, brightness, contrast. Sliders stand at
    // their ends, so gamma 0 meets the floor of 0.05 and contrast 0 becomes -100.
    controls = {true, true, 0, 3, 0, 200, 0};
    const AdjustSettings moved = AdjustSettingsFromControls(controls);
    EXPECT_TRUE(moved.bFlip);
    EXPECT_TRUE(moved.bRotate);
    EXPECT_EQ(moved.dAngle, -15.0);
    EXPECT_EQ(moved.nCrop, 3);
    EXPECT_EQ(moved.dGamma, 0.05);
    EXPECT_EQ(moved.dBrightness, 100.0);
    EXPECT_EQ(moved.dContrast, -100.0);
}
