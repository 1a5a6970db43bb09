/*
 * Checks a painter that collects its drawing off screen and passes it to the target painter when
 * it is destroyed, limited to the area it was given.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "ListsPixels.h"
#include "controls/KVY_MemDC.h"

using KVX::KVX_Draw::KVY_MemDC;
using namespace ListsPixels;

namespace
{

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

} // namespace

TEST(KVY_MemDCTest, PictureReachesTheTargetInOneStepAndOnlyInsideItsArea)
{
    QImage target(60, 60, QImage::Format_ARGB32_Premultiplied);
    target.fill(kWhite);
    {
        QPainter screen(&target);
        {
            // The inner scope ends this object while the target painter is still active, which the
            // final copy needs.
            KVY_MemDC dc(&screen, QRect(10, 20, 30, 15));
            // Drawn in the target's coordinates, and over more than the area.
            dc.fillRect(QRect(0, 0, 60, 60), kRed);
            dc.fillRect(QRect(10, 20, 1, 1), QColor(0, 0, 255));
            // While the object lives, the target is still untouched.
            EXPECT_EQ(InkCount(target, kWhite), 0);
        }
    }
    EXPECT_EQ(InkBounds(target, kWhite), QRect(10, 20, 30, 15));
    EXPECT_TRUE(Same(At(target, 10, 20), QColor(0, 0, 255)));
    // The last pixel of the area: 10 + 30 - 1 = 39 and 20 + 15 - 1 = 34.
    EXPECT_TRUE(Same(At(target, 39, 34), kRed));
}

TEST(KVY_MemDCTest, EmptyAreaDrawsNothing)
{
    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(kWhite);
    {
        QPainter screen(&target);
        // A width of 0 makes the area empty, whatever the height.
        KVY_MemDC dc(&screen, QRect(5, 5, 0, 10));
        dc.fillRect(QRect(0, 0, 20, 20), kRed);
    }
    EXPECT_EQ(InkCount(target, kWhite), 0);
}
