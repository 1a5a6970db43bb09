/*
 * Checks that a bitmap holder refuses a null pixmap, keeps the first real one against later calls,
 * and can be filled again once Release has emptied it.
 */
#include <gtest/gtest.h>

#include "SkinTestStrips.h"
#include "controls/KVX_MemBm.h"

using KVX::KVX_Draw::KVX_MemBm;

TEST(KVX_MemBmTest, CreateKeepsTheFirstBitmapUntilReleased)
{
    KVX_MemBm memory;
    EXPECT_FALSE(memory.Create(QPixmap()));
    EXPECT_FALSE(memory.IsCreated());

    // Five 20 x 20 frames side by side make a strip of 100 x 20.
    ASSERT_TRUE(memory.Create(SkinTestStrips::MakeStrip(5, {20, 20})));
    EXPECT_EQ(memory.GetWidth(), 100);
    EXPECT_EQ(memory.GetHeight(), 20);
    EXPECT_EQ(memory.GetPlanes(), 1);
    EXPECT_GT(memory.GetBitsPixel(), 0);

    // Already created: the call changes nothing and reports the state.
    EXPECT_TRUE(memory.Create(SkinTestStrips::MakeStrip(2, {7, 7})));
    EXPECT_EQ(memory.GetBitmap().width(), 100);

    memory.Release();
    EXPECT_FALSE(memory.IsCreated());
    EXPECT_TRUE(memory.GetBitmap().isNull());
    EXPECT_EQ(memory.GetWidth() + memory.GetHeight() + memory.GetPlanes() + memory.GetBitsPixel(),
              0);
    EXPECT_TRUE(memory.Create(SkinTestStrips::MakeStrip(2, {7, 7})));
    // Two frames of 7 pixels: the new strip has replaced the old one.
    EXPECT_EQ(memory.GetWidth(), 14);
}
