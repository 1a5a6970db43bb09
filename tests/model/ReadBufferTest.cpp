#include <cstring>

#include <gtest/gtest.h>

#include "model/ReadBuffer.h"

using Ombrelic::ReadBuffer;

// The buffer gives at least what is asked, keeps its memory (and what it holds) for smaller
// requests, and moves to a larger block, every byte of which can be written, when it must grow.
TEST(ReadBuffer, GivesAtLeastTheSizeAskedAndOnlyGrows)
{
    ReadBuffer buffer;
    char* empty = buffer.Reserve(0);
    ASSERT_NE(empty, nullptr);

    char* small = buffer.Reserve(10);
    ASSERT_NE(small, nullptr);
    std::memcpy(small, "0123456789", 10);
    char* again = buffer.Reserve(5);
    EXPECT_EQ(again, small);
    EXPECT_EQ(std::memcmp(again, "0123456789", 10), 0);

    // Past one huge page, and not a whole number of them.
    const std::size_t large = (std::size_t{5} << 20) + 12345;
    char* grown = buffer.Reserve(large);
    ASSERT_NE(grown, nullptr);
    std::memset(grown, 0x5A, large);
    EXPECT_EQ(grown[0], 0x5A);
    EXPECT_EQ(grown[large - 1], 0x5A);
    EXPECT_EQ(buffer.Reserve(large - 1), grown);
}
