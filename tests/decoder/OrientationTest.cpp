#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "DecoderTestSupport.h"
#include "OrientedPicture.h"
#include "TestDecoder.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/SandboxDecoder.h"
#include "imageio/MetaTagList.h"

namespace
{

using OmbrelicTest::BlockPicture;
using OmbrelicTest::JpegWithOrientation;
using OmbrelicTest::ShowsUpright;
using OmbrelicTest::UprightLayout;

// A layout's letters, rows top down: "ABC/DEF" is {"ABC", "DEF"}.
using Grid = std::vector<std::string>;

Grid GridOf(std::string_view layout)
{
    Grid rows(1);
    for (const char letter : layout) {
        if (letter == '/')
            rows.emplace_back();
        else
            rows.back() += letter;
    }
    return rows;
}

Grid MirroredLeftRight(Grid grid)
{
    for (std::string& row : grid)
        std::reverse(row.begin(), row.end());
    return grid;
}

Grid MirroredTopBottom(Grid grid)
{
    std::reverse(grid.begin(), grid.end());
    return grid;
}

// Mirrored along the diagonal from the top-left corner: the columns become the rows.
Grid Transposed(const Grid& grid)
{
    Grid columns(grid.front().size());
    for (const std::string& row : grid) {
        for (std::size_t x = 0; x < row.size(); ++x)
            columns[x] += row[x];
    }
    return columns;
}

// An 8-bit picture whose pixels are the letters of a layout, rows top down.
Ombrelic::FreeImageBitmap LetterPicture(std::string_view layout)
{
    const Grid rows = GridOf(layout);
    const auto width = static_cast<int>(rows.front().size());
    const auto height = static_cast<int>(rows.size());
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 8));
    for (int y = 0; y < height; ++y) {
        // FreeImage keeps the bottom row first.
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        for (const char letter : rows[static_cast<std::size_t>(y)])
            *line++ = static_cast<BYTE>(letter);
    }
    return bitmap;
}

// A JPEG of coloured blocks, 40 x 16 pixels, as stored (no Orientation).
std::string StoredJpeg()
{
    const Ombrelic::FreeImageBitmap picture = BlockPicture(40, 16);
    return DecoderTest::Encode(picture.get(), FIF_JPEG, JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444);
}

bool ListsOrientation(const Ombrelic::DecodedImage& image)
{
    for (const Ombrelic::MetaTagRow& row : image.exifRows) {
        if (row.strKey == "Orientation")
            return true;
    }
    return false;
}

// The table of what each value shows, built again from two mirrors and the transpose of the
// stored grid: a wrong row of it shows here.
TEST(OrientationOracle, LayoutsFollowFromMirrorsAndTheTranspose)
{
    const Grid stored = GridOf("ABC/DEF");
    const Grid transposed = Transposed(stored);
    const Grid expected[8] = {
        stored,
        MirroredLeftRight(stored),
        MirroredTopBottom(MirroredLeftRight(stored)), // a half turn is both mirrors
        MirroredTopBottom(stored),
        transposed,
        MirroredLeftRight(transposed),                    // a quarter turn clockwise
        MirroredTopBottom(MirroredLeftRight(transposed)), // the transpose turned a half turn
        MirroredTopBottom(transposed),                    // a quarter turn counter-clockwise
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        EXPECT_EQ(GridOf(UprightLayout(orientation)), expected[orientation - 1]);
    }
    for (const int orientation : {-1, 0, 9})
        EXPECT_TRUE(UprightLayout(orientation).empty()) << orientation;
}

// At another size than the table's: a 4 x 3 picture and the eight ways of showing it, written out
// by hand. Under each value only its own way passes; unknown values show the picture as stored.
TEST(OrientationOracle, ShowsUprightTakesOnlyTheWayEachValueShows)
{
    const Ombrelic::FreeImageBitmap stored = LetterPicture("ABCD/EFGH/IJKL");
    const std::string_view shown[8] = {
        "ABCD/EFGH/IJKL",  // 1 as stored
        "DCBA/HGFE/LKJI",  // 2 mirrored left-right
        "LKJI/HGFE/DCBA",  // 3 turned 180 degrees
        "IJKL/EFGH/ABCD",  // 4 mirrored top-bottom
        "AEI/BFJ/CGK/DHL", // 5 transposed
        "IEA/JFB/KGC/LHD", // 6 turned 90 degrees clockwise
        "LHD/KGC/JFB/IEA", // 7 transversed
        "DHL/CGK/BFJ/AEI", // 8 turned 90 degrees counter-clockwise
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (int way = 1; way <= 8; ++way) {
            const Ombrelic::FreeImageBitmap upright = LetterPicture(shown[way - 1]);
            EXPECT_EQ(ShowsUpright(stored.get(), upright.get(), orientation), way == orientation)
                << "value " << orientation << ", shown as " << shown[way - 1];
        }
    }
    for (const int orientation : {0, 9}) {
        EXPECT_TRUE(ShowsUpright(stored.get(), stored.get(), orientation)) << orientation;
        const Ombrelic::FreeImageBitmap turned = LetterPicture(shown[5]);
        EXPECT_FALSE(ShowsUpright(stored.get(), turned.get(), orientation)) << orientation;
    }
}

// Samples may differ by the tolerance and no more; another depth or no picture never passes.
TEST(OrientationOracle, ShowsUprightAllowsTheToleranceOnly)
{
    const Ombrelic::FreeImageBitmap stored = LetterPicture("ABC/DEF");
    // Mirrored, with the last 'D' off by two.
    const Ombrelic::FreeImageBitmap nearly = LetterPicture("CBA/FEF");
    EXPECT_FALSE(ShowsUpright(stored.get(), nearly.get(), 2, 1));
    EXPECT_TRUE(ShowsUpright(stored.get(), nearly.get(), 2, 2));
    const Ombrelic::FreeImageBitmap deeper(FreeImage_ConvertTo24Bits(stored.get()));
    EXPECT_FALSE(ShowsUpright(stored.get(), deeper.get(), 1, 255));
    EXPECT_FALSE(ShowsUpright(nullptr, stored.get(), 1, 255));
    EXPECT_FALSE(ShowsUpright(stored.get(), nullptr, 1, 255));
}

// Both decoders, the helper's and the one it runs in, turn a picture by each of the eight
// values: the result is the stored pixels turned and mirrored exactly, the tag still listed.
TEST(Orientation, EveryValueDecodesUpright)
{
    const std::string stored = StoredJpeg();
    Ombrelic::SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    const std::optional<Ombrelic::DecodedImage> plain =
        OmbrelicTest::TestDecoder().DecodeBytes(stored);
    ASSERT_TRUE(plain);
    for (Ombrelic::ImageDecoder* decoder :
         {static_cast<Ombrelic::ImageDecoder*>(&OmbrelicTest::TestDecoder()),
          static_cast<Ombrelic::ImageDecoder*>(&sandbox)}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(orientation);
            const std::optional<Ombrelic::DecodedImage> image =
                decoder->DecodeBytes(JpegWithOrientation(stored, orientation));
            ASSERT_TRUE(image);
            EXPECT_TRUE(ShowsUpright(plain->bitmap.get(), image->bitmap.get(), orientation));
            EXPECT_TRUE(ListsOrientation(*image));
            EXPECT_EQ(image->bMetaTag, 1);
        }
    }
}

// An Orientation of 1 or a value outside 1 to 8 leaves the pixels exactly as stored.
TEST(Orientation, OneAndUnknownValuesLeaveThePicture)
{
    const std::string stored = StoredJpeg();
    const std::optional<Ombrelic::DecodedImage> plain =
        OmbrelicTest::TestDecoder().DecodeBytes(stored);
    ASSERT_TRUE(plain);
    for (int orientation : {1, 0, 9}) {
        SCOPED_TRACE(orientation);
        const std::optional<Ombrelic::DecodedImage> image =
            OmbrelicTest::TestDecoder().DecodeBytes(JpegWithOrientation(stored, orientation));
        ASSERT_TRUE(image);
        EXPECT_EQ(OmbrelicTest::LargestSampleDifference(plain->bitmap.get(), image->bitmap.get()),
                  0);
    }
}

} // namespace
