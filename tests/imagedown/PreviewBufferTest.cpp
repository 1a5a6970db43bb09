/*
 * Fills a buffer through Append and checks its capacity, its contents and its hard size limit. A
 * refused Append must leave the earlier bytes untouched.
 */
#include <string>

#include <gtest/gtest.h>

#include "imagedown/PreviewBuffer.h"

using Ombrelic::PreviewBuffer;

TEST(PreviewBuffer, StartsWithRoomForAUsualPreviewAndGrows)
{
    PreviewBuffer buffer;
    EXPECT_GE(buffer.Capacity(), 102400u);
    EXPECT_LT(buffer.Capacity(), 2 * 102400u);
    const std::string first(102400, 'a');
    const std::string second(50000, 'b');
    ASSERT_TRUE(buffer.Append(first));
    ASSERT_TRUE(buffer.Append(second));
    EXPECT_EQ(buffer.Bytes(), first + second);
}

TEST(PreviewBuffer, RefusesBytesPastTwentyMegabytesAndKeepsWhatItHad)
{
    PreviewBuffer buffer;
    const std::string block(1024 * 1024, 'x');
    for (int i = 0; i < 19; ++i)
        ASSERT_TRUE(buffer.Append(block));
    // 19 blocks of 1048576 bytes plus 1048575 give 20971519, so the single "z" lands exactly on
    // the limit and must still be accepted.
    ASSERT_TRUE(buffer.Append(std::string(1024 * 1024 - 1, 'y')));
    ASSERT_TRUE(buffer.Append("z"));
    EXPECT_EQ(buffer.Bytes().size(), PreviewBuffer::kMaxBytes);
    EXPECT_FALSE(buffer.Append("!"));
    EXPECT_EQ(buffer.Bytes().size(), PreviewBuffer::kMaxBytes);
    EXPECT_EQ(buffer.Bytes().back(), 'z');
    // Growth may not overshoot the limit by more than 64 bytes, even when the buffer is full.
    EXPECT_LE(buffer.Capacity(), PreviewBuffer::kMaxBytes + 64);
}
