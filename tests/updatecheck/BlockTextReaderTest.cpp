/*
 * Runs byte streams through BlockTextReader and checks the text that comes out. Read passes a
 * stream on in pieces of a chosen size, calls Finish after the last one and returns the collected
 * text. The table is run once for each piece size, so block borders must be counted over the whole
 * stream and not per call to Feed.
 */
#include <string>

#include <gtest/gtest.h>

#include "updatecheck/BlockTextReader.h"

using Ombrelic::BlockTextReader;

namespace
{

constexpr std::size_t kBlock = BlockTextReader::kBlockSize;

std::string Filler(std::size_t size, char c = 'x')
{
    return std::string(size, c);
}

// A stream of whole blocks, each `head` followed by a zero and padding to the block's end.
std::string CutBlock(const std::string& head)
{
    // The head must be shorter than a block, because the zero takes one byte and the padding
    // length is unsigned.
    return head + '\0' + Filler(kBlock - head.size() - 1, 'z');
}

std::string Read(const std::string& stream, std::size_t pieceSize)
{
    // The text starts out filled, so a reader that replaced it instead of appending would fail
    // each case.
    std::string text = "kept:";
    BlockTextReader reader(text);
    for (std::size_t at = 0; at < stream.size(); at += pieceSize)
        reader.Feed(std::string_view(stream).substr(at, pieceSize));
    reader.Finish();
    return text;
}

} // namespace

TEST(BlockTextReader, KeepsEachBlockOfTheStreamUpToItsFirstZero)
{
    struct Case {
        const char* what;
        std::string stream;
        std::string kept;
    };
    // The explicit length 10 keeps the zero inside the literal: five letters, the zero and four
    // letters. With the zero as the last byte of a block, the next text starts a new block and is
    // kept; one byte later the zero opens the second block and drops what follows it.
    const Case cases[] = {
        {"empty", "", ""},
        {"short text", "<u><VER>1,0,0,5</VER></u>", "<u><VER>1,0,0,5</VER></u>"},
        {"larger than one block", Filler(kBlock + 904, 'a'), Filler(kBlock + 904, 'a')},
        {"exactly one block", Filler(kBlock, 'b'), Filler(kBlock, 'b')},
        {"zero in every block", CutBlock("one") + CutBlock("two") + std::string("three\0four", 10),
         "onetwothree"},
        {"zero first drops its block only", CutBlock("") + "after", "after"},
        {"zero as the last byte of a block", Filler(kBlock - 1, 'c') + '\0' + "next",
         Filler(kBlock - 1, 'c') + "next"},
        {"zero as the first byte of the next block", Filler(kBlock, 'd') + '\0' + "lost",
         Filler(kBlock, 'd')},
        {"only zeros", std::string(kBlock + 10, '\0'), ""},
    };
    // However the stream arrives, the blocks are the same.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, kBlock - 1, kBlock,
                                        kBlock + 1, std::size_t{3 * kBlock}}) {
        for (const Case& c : cases)
            EXPECT_EQ(Read(c.stream, pieceSize), "kept:" + c.kept)
                << c.what << ", pieces of " << pieceSize;
    }
}
