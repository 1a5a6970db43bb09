/*
 * Checks that a block of header text is split into its lines at CR, LF or both, with empty lines
 * dropped.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/HttpHeaderBlock.h"

TEST(SplitHeaderBlock, GivesTheHeaderLinesAndDropsEmptyOnes)
{
    using Lines = std::vector<std::string>;
    struct Case {
        std::string block;
        Lines lines;
    };
    // In the third case the leading line ends and the doubled LF yield no entries, and the lone CR
    // at the end is not kept in the last line.
    const Case cases[] = {
        {"Accept: text*/*\r\nUser-Agent: A (b;* c)\r\nContent-type: x\r\n\r\n\r\n",
         {"Accept: text*/*", "User-Agent: A (b;* c)", "Content-type: x"}},
        {"A: 1", {"A: 1"}},
        {"\r\n\r\nA: 1\n\nB: 2\r", {"A: 1", "B: 2"}},
        // A bare CR or LF cannot smuggle a second header into one line.
        {"A: 1\rInjected: 2", {"A: 1", "Injected: 2"}},
        {"", {}},
        {"\r\n\r\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ombrelic::SplitHeaderBlock(c.block), c.lines) << c.block;
}
