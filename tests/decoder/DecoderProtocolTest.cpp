/*
 * Checks the encoding of metadata rows and the two checks that an answer's header passes before
 * its data is used. The row tests encode a list, then decode it whole, cut short or with a damaged
 * length. The header tests start from one answer that is accepted at its exact data size, then
 * spoil a copy of it for each case. Picture answers and facts answers have separate checks, and
 * neither accepts the other's status.
 */
#include <FreeImage.h>
#include <gtest/gtest.h>

#include "decoder/DecoderProtocol.h"
#include "model/LoadImageFile.h"

namespace Protocol = Ombrelic::DecoderProtocol;
using Ombrelic::MetaTagRow;

TEST(DecoderProtocol, RowsGoThereAndBack)
{
    // Empty strings, text outside ASCII and a value of three zero bytes show that strings travel
    // by length and not up to a terminator.
    const std::vector<MetaTagRow> rows = {
        {"Make", "Ombrelic"}, {"", ""}, {"모델", std::string(3, '\0')}};
    const std::string bytes = Protocol::EncodeRows(rows);
    EXPECT_EQ(Protocol::DecodeRows(bytes, 3), rows);
    EXPECT_EQ(Protocol::DecodeRows("", 0), std::vector<MetaTagRow>{});
}

TEST(DecoderProtocol, RowsThatDoNotAddUpAreRefused)
{
    const std::string bytes = Protocol::EncodeRows({{"Make", "Ombrelic"}});
    EXPECT_FALSE(Protocol::DecodeRows(bytes, 2)); // fewer rows than announced
    EXPECT_FALSE(Protocol::DecodeRows(bytes, 0)); // bytes left over
    // Each proper prefix, the empty one included, must fail when one row is announced.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(Protocol::DecodeRows(bytes.substr(0, cut), 1)) << cut;
    // A length that points past the end.
    std::string lying = bytes;
    // The row holds only 12 bytes of text. Overwriting byte 0 here, and byte 3 below, raises its
    // first length to at least 127 in either byte order.
    lying[0] = '\x7F';
    EXPECT_FALSE(Protocol::DecodeRows(lying, 1));
    lying = bytes;
    lying[3] = '\xFF';
    EXPECT_FALSE(Protocol::DecodeRows(lying, 1));
}

TEST(DecoderProtocol, OnlyAnswersThatFitTheirDataAreWellFormed)
{
    // The magic and version keep their default values, which have to be valid for the accepted
    // answer below.
    Protocol::Answer good;
    good.status = Protocol::Status::Decoded;
    good.imageType = FIT_BITMAP;
    good.width = 5;
    good.height = 3;
    good.bpp = 8;
    good.pitch = 8; // 5 bytes rounded up to whole words
    good.paletteCount = 256;
    good.transparencyCount = 4;
    good.iccSize = 10;
    good.rowCount = 1;
    good.rowsSize = 12;
    // Pixels, palette at four bytes an entry, transparency table, ICC profile and rows: 24 + 1024
    // + 4 + 10 + 12 = 1074 bytes. One byte less must be refused.
    const std::uint64_t size = 8 * 3 + 256 * 4 + 4 + 10 + 12;
    EXPECT_TRUE(Protocol::IsWellFormed(good, size));
    EXPECT_FALSE(Protocol::IsWellFormed(good, size - 1));

    // Each case changes the good answer through a captureless lambda, which converts to the plain
    // function pointer. The pitch has to be exact: 4 cannot hold 5 pixels, and 12 is refused
    // though it is a whole number of words.
    const struct {
        const char* what;
        void (*spoil)(Protocol::Answer&);
    } cases[] = {
        {"magic", [](Protocol::Answer& a) { a.magic ^= 1; }},
        {"version", [](Protocol::Answer& a) { a.version = Protocol::kVersion + 1; }},
        {"refused", [](Protocol::Answer& a) { a.status = Protocol::Status::Refused; }},
        {"pitch too small", [](Protocol::Answer& a) { a.pitch = 4; }},
        {"pitch too large", [](Protocol::Answer& a) { a.pitch = 12; }},
        {"no width", [](Protocol::Answer& a) { a.width = 0; }},
        {"no height", [](Protocol::Answer& a) { a.height = 0; }},
        {"odd depth", [](Protocol::Answer& a) { a.bpp = 7; }},
        {"unknown type", [](Protocol::Answer& a) { a.imageType = FIT_COMPLEX; }},
        {"palette short", [](Protocol::Answer& a) { a.paletteCount = 255; }},
        {"palette on true colour",
         [](Protocol::Answer& a) {
             a.bpp = 24;
             // 5 pixels of 3 bytes are 15, rounded up to 16, so the pitch fits the new depth and
             // is not what gets the answer refused.
             a.pitch = 16;
         }},
        {"transparency table", [](Protocol::Answer& a) { a.transparencyCount = 257; }},
        {"icc", [](Protocol::Answer& a) { a.iccSize = Protocol::kMaxIccSize + 1; }},
        {"rows", [](Protocol::Answer& a) { a.rowsSize = Protocol::kMaxRowsSize + 1; }},
        {"row count", [](Protocol::Answer& a) { a.rowCount = Protocol::kMaxRowCount + 1; }},
        {"mark", [](Protocol::Answer& a) { a.bMetaTag = 2; }},
        // 65535 x 65535 at 32 bits is 16 GiB: over the decode bound whatever the data says.
        {"huge",
         [](Protocol::Answer& a) {
             a.width = a.height = 65535;
             a.bpp = 32;
             // The pitch matches the width and the palette is gone, which leaves neither of them
             // as the reason for the refusal.
             a.pitch = 65535 * 4;
             a.paletteCount = 0;
         }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the faults from adding up.
        Protocol::Answer spoilt = good;
        c.spoil(spoilt);
        // With the largest possible data size, no case can be refused merely for having too little
        // data.
        EXPECT_FALSE(Protocol::IsWellFormed(spoilt, UINT64_MAX)) << c.what;
    }
}

// A Described answer carries only the mark and the rows, at the start of the memory file.
TEST(DecoderProtocol, FactsAnswersFitTheirBoundsAndTheirData)
{
    Protocol::Answer good;
    good.status = Protocol::Status::Described;
    good.bMetaTag = 1;
    good.rowCount = 2;
    good.rowsSize = 30;
    EXPECT_TRUE(Protocol::IsWellFormedFacts(good, 30));
    // The rows take 30 bytes, so 29 cannot hold them.
    EXPECT_FALSE(Protocol::IsWellFormedFacts(good, 29));
    // A picture's answer is not an answer to a request for facts, nor the other way round.
    Protocol::Answer picture = good;
    // Only the status differs from the accepted answer, so it alone causes the refusal.
    picture.status = Protocol::Status::Decoded;
    EXPECT_FALSE(Protocol::IsWellFormedFacts(picture, 30));
    EXPECT_FALSE(Protocol::IsWellFormed(good, 1 << 20));

    const struct {
        const char* what;
        void (*spoil)(Protocol::Answer&);
    } cases[] = {
        {"magic", [](Protocol::Answer& a) { a.magic ^= 1; }},
        {"version", [](Protocol::Answer& a) { a.version = Protocol::kVersion + 1; }},
        {"refused", [](Protocol::Answer& a) { a.status = Protocol::Status::Refused; }},
        {"rows", [](Protocol::Answer& a) { a.rowsSize = Protocol::kMaxRowsSize + 1; }},
        {"row count", [](Protocol::Answer& a) { a.rowCount = Protocol::kMaxRowCount + 1; }},
        {"mark", [](Protocol::Answer& a) { a.bMetaTag = 2; }},
    };
    for (const auto& c : cases) {
        Protocol::Answer spoilt = good;
        c.spoil(spoilt);
        // The data size is far above the 30 bytes the good answer needs, so the spoilt field
        // decides and not a shortage of data.
        EXPECT_FALSE(Protocol::IsWellFormedFacts(spoilt, std::uint64_t{1} << 30)) << c.what;
    }
}
