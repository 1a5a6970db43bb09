/*
 * Checks how a skin part cuts one frame out of a strip and paints it over a target rectangle. The
 * frame size is worked out from the attached bitmap and the frame count, or set by hand, and a
 * frame index then picks the source rectangle. Each frame of a test strip has its own colour, so a
 * pixel read back tells which frame was painted.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "SkinTestStrips.h"
#include "controls/KVX_SkinPart.h"

using namespace KVX::KVX_Control;
using SkinTestStrips::FrameAt;
using SkinTestStrips::FrameColour;
using SkinTestStrips::MakeStrip;

TEST(KVX_SkinPartTest, FrameSizeNeedsFrames)
{
    KVX_SkinPart part;
    part.Attach(MakeStrip(5, {6, 26}));
    // The size comes from dividing the strip's width by the count, 30 / 5 = 6, so it fails until a
    // count is set.
    EXPECT_EQ(part.CalcFrameSize(), KVX::E_FAIL);
    part.SetFrameCount(5);
    EXPECT_EQ(part.CalcFrameSize(), KVX::S_OK);
    EXPECT_EQ(part.GetFrame(), QRect(0, 0, 6, 26));
}

TEST(KVX_SkinPartTest, FrameRectangles)
{
    KVX_SkinPart wide;
    wide.Attach(MakeStrip(5, {6, 26}));
    wide.SetFrameCount(5);
    wide.CalcFrameSize();
    KVX_SkinPart tall;
    tall.Attach(MakeStrip(5, {6, 26}, false));
    tall.SetFrameCount(5);
    tall.SetFrame(QRect(0, 0, 6, 26)); // stacked strips are described by hand

    struct Case {
        KVX_SkinPart* part;
        int frame;
        bool horizontal;
        QRect expected;
    };
    // Indexes outside 0 to 4 are clamped: 9 gives the last frame at 4 x 6 = 24, -2 the first, and
    // 7 in the stacked strip 4 x 26 = 104.
    const Case cases[] = {
        {&wide, 0, true, QRect(0, 0, 6, 26)},    {&wide, 3, true, QRect(18, 0, 6, 26)},
        {&wide, 4, true, QRect(24, 0, 6, 26)},   {&wide, 9, true, QRect(24, 0, 6, 26)},
        {&wide, -2, true, QRect(0, 0, 6, 26)},   {&tall, 2, false, QRect(0, 52, 6, 26)},
        {&tall, 7, false, QRect(0, 104, 6, 26)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.part->GetFrameRect(c.frame, c.horizontal), c.expected) << c.frame;
}

TEST(KVX_SkinPartTest, DrawResults)
{
    QImage target(40, 26, QImage::Format_RGB32);
    QPainter painter(&target);
    KVX_SkinPart part;
    part.SetFrameCount(5);
    // This part has no bitmap either, so the missing painter must be reported first.
    EXPECT_EQ(part.Draw(nullptr, 0, true, false), KVX::E_INVALIDARG);
    EXPECT_EQ(part.Draw(&painter, 0, true, false), KVX::E_FAIL);
}

// The middle part: one-pixel frames stretched over the target without smoothing, and the
// magenta key left out when drawn transparent.
TEST(KVX_SkinPartTest, DrawStretchesTheFrameAndLeavesTheKeyOut)
{
    QImage strip = MakeStrip(5, {1, 26}).toImage();
    // Strip and target are both 26 high, so rows map one to one and the check at (20, 1) lands in
    // the key.
    for (int y = 0; y < 4; ++y)
        strip.setPixelColor(3, y, QColor(255, 0, 255));
    KVX_SkinPart part;
    part.Attach(QPixmap::fromImage(strip));
    part.SetFrameCount(5);
    part.CalcFrameSize();
    part.SetDestRect(5, 0, 30, 26);

    for (const bool transparent : {false, true}) {
        QImage target(40, 26, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            EXPECT_EQ(part.Draw(&painter, 3, true, transparent), KVX::S_OK);
        }
        EXPECT_EQ(target.pixelColor(4, 10), QColor(Qt::white)) << "left of the target";
        // The target covers x = 5 to 34, so both edge columns are read.
        EXPECT_EQ(FrameAt(target, {5, 10}), 3);
        EXPECT_EQ(FrameAt(target, {34, 25}), 3);
        EXPECT_EQ(target.pixelColor(35, 10), QColor(Qt::white)) << "right of the target";
        EXPECT_EQ(target.pixelColor(20, 1), transparent ? QColor(Qt::white) : QColor(255, 0, 255));
    }
    // A white frame 3 would make the checks for untouched white pixels meaningless.
    EXPECT_NE(FrameColour(3), QColor(Qt::white));
}
