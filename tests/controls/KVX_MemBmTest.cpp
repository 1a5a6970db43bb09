#include <gtest/gtest.h>

#include "SkinTestStrips.h"
#include "controls/KVX_MemBm.h"

using KVX::KVX_Draw::KVX_MemBm;

TEST(KVX_MemBmTest, CreateKeepsTheFirstBitmapUntilReleased)
{
    KVX_MemBm memory;
    EXPECT_FALSE(memory.Create(QPixmap()));
    EXPECT_FALSE(memory.m_bCreated);

    ASSERT_TRUE(memory.Create(SkinTestStrips::MakeStrip(5, {20, 20})));
    EXPECT_EQ(memory.m_nWidth, 100);
    EXPECT_EQ(memory.m_nHeight, 20);
    EXPECT_EQ(memory.m_nPlanes, 1);
    EXPECT_GT(memory.m_nBitsPixel, 0);

    // Already created: the call changes nothing and reports the state.
    EXPECT_TRUE(memory.Create(SkinTestStrips::MakeStrip(2, {7, 7})));
    EXPECT_EQ(memory.GetBitmap().width(), 100);

    memory.Release();
    EXPECT_FALSE(memory.m_bCreated);
    EXPECT_TRUE(memory.GetBitmap().isNull());
    EXPECT_EQ(memory.m_nWidth + memory.m_nHeight + memory.m_nPlanes + memory.m_nBitsPixel, 0);
    EXPECT_TRUE(memory.Create(SkinTestStrips::MakeStrip(2, {7, 7})));
    EXPECT_EQ(memory.m_nWidth, 14);
}
