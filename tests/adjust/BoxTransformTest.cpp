#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "BoxPicture.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustFillCrop.h"
#include "adjust/BoxTransform.h"

using namespace Ombrelic;
using OmbrelicTest::BoxIoU;
using OmbrelicTest::MakeRedRectangle;
using OmbrelicTest::RedBounds;

namespace
{

std::string Describe(const BoxChain& chain)
{
    return std::string(chain.bFlip ? "flip " : "") +
           (chain.bRotate ? "rotate " + std::to_string(chain.dAngle) + " " : "") +
           (chain.fill == RotateFill::Crop ? "fill-crop " : "") + "crop " +
           std::to_string(chain.nCrop);
}

// The copy the batch makes of the picture with the chain: flip, rotation, fill crop of a rotated
// copy, edge crop.
FreeImageBitmap RunChain(FIBITMAP* picture, const BoxChain& chain)
{
    FreeImageBitmap working =
        FlipAndRotate(CopyWholeBitmap(picture), chain.bFlip, chain.bRotate, chain.dAngle);
    if (chain.bRotate && chain.fill == RotateFill::Crop)
        working = FillCropBitmap(working.get(), chain.dAngle);
    return CropBitmap(working.get(), chain.nCrop);
}

} // namespace

// The box of a red rectangle, moved by the geometry, covers the red pixels of the copy the
// image steps made: each sign of the turn (FreeImage's y axis runs upwards), flip, both crops.
TEST(BoxTransform, TheMovedBoxCoversTheRectangleInEveryChainsCopy)
{
    const int width = 240;
    const int height = 160;
    const UprightRect red{140, 50, 180, 80}; // off the centre, right of it and above it
    const FreeImageBitmap picture = MakeRedRectangle(width, height, red);
    ASSERT_EQ(RedBounds(picture.get()), (PictureBox{0, 140, 50, 180, 80}));
    const PictureBox box{3, 140, 50, 180, 80};
    const auto M = RotateFill::Mirror;
    const auto C = RotateFill::Crop;
    const BoxChain chains[] = {
        {width, height, false, false, 0, M, 0},  {width, height, true, false, 0, M, 0},
        {width, height, false, true, 15, M, 0},  {width, height, false, true, -15, M, 0},
        {width, height, false, true, 8, M, 0},   {width, height, true, true, -11, M, 4},
        {width, height, false, false, 0, M, 5},  {width, height, false, true, 15, C, 0},
        {width, height, false, true, -15, C, 0}, {width, height, true, true, 9, C, 3},
        {width, height, false, true, 0, C, 2},
    };
    for (const BoxChain& chain : chains) {
        const FreeImageBitmap copy = RunChain(picture.get(), chain);
        ASSERT_TRUE(copy) << Describe(chain);
        ASSERT_EQ(FreeImage_GetWidth(copy.get()), unsigned(width));
        const MovedBoxes moved = MoveBoxes({box}, chain, 0.3);
        ASSERT_EQ(moved.kept.size(), 1u) << Describe(chain);
        EXPECT_EQ(moved.kept[0].moved.nClass, 3);
        const PictureBox seen = RedBounds(copy.get());
        EXPECT_GE(BoxIoU(moved.kept[0].moved, seen), 0.9)
            << Describe(chain) << ": box " << moved.kept[0].moved.left << ","
            << moved.kept[0].moved.top << " " << moved.kept[0].moved.right << ","
            << moved.kept[0].moved.bottom << " pixels " << seen.left << "," << seen.top << " "
            << seen.right << "," << seen.bottom;
    }
}

// The rectangle lies inside the turned picture, is centred, and is as large as it may be.
TEST(BoxTransform, TheFillCropRectangleIsTheLargestInsideTheTurnedPicture)
{
    EXPECT_EQ(FillCropRect(240, 160, 0), (UprightRect{0, 0, 240, 160}));
    // A square turned by a gives a square of side L / (cos a + sin a).
    const double a = 15 * std::numbers::pi / 180;
    const double side = 100 / (std::cos(a) + std::sin(a));
    const UprightRect square = FillCropRect(100, 100, 15);
    EXPECT_NEAR(square.right - square.left, side, 2.0);
    EXPECT_NEAR(square.bottom - square.top, side, 2.0);
    struct Case {
        int width, height;
        double angle;
    };
    for (const Case c : {Case{240, 160, 15}, Case{240, 160, -7}, Case{160, 240, 13},
                         Case{640, 48, 3}, Case{640, 48, -15}, Case{33, 31, 1}}) {
        const UprightRect r = FillCropRect(c.width, c.height, c.angle);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                                 std::to_string(c.angle);
        ASSERT_LT(r.left, r.right) << what;
        ASSERT_LT(r.top, r.bottom) << what;
        EXPECT_EQ(r.left + r.right, c.width) << what;
        EXPECT_EQ(r.top + r.bottom, c.height) << what;
        // Every corner, turned back, lies inside the picture.
        const double s = std::sin(c.angle * std::numbers::pi / 180);
        const double co = std::cos(c.angle * std::numbers::pi / 180);
        const double cx = c.width / 2.0;
        const double cy = c.height / 2.0;
        double best = 0;
        for (const double x : {double(r.left), double(r.right)})
            for (const double y : {double(r.top), double(r.bottom)}) {
                const double bx = cx + (x - cx) * co - (y - cy) * s;
                const double by = cy + (x - cx) * s + (y - cy) * co;
                EXPECT_TRUE(bx >= 0 && bx <= c.width && by >= 0 && by <= c.height) << what;
            }
        // No upright rectangle of the same centre with more area fits (searched over widths).
        for (double hw = 0.5; hw <= cx; hw += 0.5) {
            // The tallest that fits at this width: both corner conditions.
            const double hh = std::min((cx - hw * co) / std::abs(s), (cy - hw * std::abs(s)) / co);
            if (hh > 0 && std::abs(s) > 0)
                best = std::max(best, 4 * hw * std::min(hh, cy));
        }
        const double area = double(r.right - r.left) * (r.bottom - r.top);
        EXPECT_GE(area, best * 0.93 - 2 * (c.width + c.height)) << what;
    }
}

// Clipped at the edge of the copy; a box with less than the minimum share left is dropped, and
// one that was partly outside the picture is measured from what was inside.
TEST(BoxTransform, BoxesAreClippedToTheCopyAndDroppedBelowTheMinimumShare)
{
    const BoxChain flip{200, 100, true, false, 0, RotateFill::Mirror, 0};
    struct Case {
        PictureBox box;
        double minVisible;
        bool kept;
        PictureBox moved;
        double visible;
    };
    const Case cases[] = {
        // Wholly inside: moved whole.
        {{1, 10, 10, 30, 40}, 0.3, true, {1, 170, 10, 190, 40}, 1.0},
        // Half outside the source: what is inside is what moves.
        {{2, -20, 0, 20, 50}, 0.3, true, {2, 180, 0, 200, 50}, 1.0},
        {{4, 0, 0, 0, 50}, 0.0, false, {4, 200, 0, 200, 50}, 0.0}, // no area
    };
    for (const Case& c : cases) {
        const MovedBoxes moved = MoveBoxes({c.box}, flip, c.minVisible);
        ASSERT_EQ(moved.kept.size(), c.kept ? 1u : 0u) << c.box.nClass;
        const MovedBox& one = c.kept ? moved.kept[0] : moved.dropped[0];
        EXPECT_EQ(one.source, c.box);
        EXPECT_EQ(one.moved, c.moved) << c.box.nClass;
        EXPECT_NEAR(one.dVisible, c.visible, 1e-9);
    }

    // The edge crop of 10 pixels scales [10, 190] to [0, 200]: a box at the left edge loses
    // the first 10 pixels. [0, 40] -> [-11.1, 33.3], of which 33.3 / 44.4 = 0.75 is left.
    const BoxChain crop{200, 100, false, false, 0, RotateFill::Mirror, 10};
    const PictureBox edge{5, 0, 30, 40, 60};
    for (const double minimum : {0.7, 0.8}) {
        const MovedBoxes moved = MoveBoxes({edge}, crop, minimum);
        const bool kept = minimum < 0.75;
        ASSERT_EQ(moved.kept.size(), kept ? 1u : 0u) << minimum;
        const MovedBox& one = kept ? moved.kept[0] : moved.dropped[0];
        EXPECT_NEAR(one.dVisible, 0.75, 1e-9);
        EXPECT_DOUBLE_EQ(one.moved.left, 0.0);
        EXPECT_NEAR(one.moved.right, 30 * 200.0 / 180, 1e-9);
        EXPECT_NEAR(one.moved.top, 20 * 100.0 / 80, 1e-9);
    }

    // A turn counter-clockwise takes the top right corner out over the top edge; the middle stays.
    const BoxChain turn{200, 100, false, true, 15, RotateFill::Mirror, 0};
    const MovedBoxes corner = MoveBoxes({{6, 188, 0, 200, 12}, {7, 90, 40, 110, 60}}, turn, 0.3);
    ASSERT_EQ(corner.dropped.size(), 1u);
    EXPECT_EQ(corner.dropped[0].source.nClass, 6);
    EXPECT_EQ(corner.dropped[0].dVisible, 0.0);
    EXPECT_LT(corner.dropped[0].moved.Area(), 1e-9);
    ASSERT_EQ(corner.kept.size(), 1u);
    EXPECT_EQ(corner.kept[0].source.nClass, 7);
    EXPECT_DOUBLE_EQ(corner.kept[0].dVisible, 1.0);
}
