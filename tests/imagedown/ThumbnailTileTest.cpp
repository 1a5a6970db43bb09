/*
 * Checks where a preview is placed in a tile of 140 x 140 pixels and how the tile is then drawn.
 * The FitIntoTile test compares rectangles alone; the MakeThumbnailTile tests make a bitmap with
 * SolidBitmap, or decode an encoded picture, and look at the pixels of the tile made from it.
 * ExpectTile holds the drawing rule that most of them share: frame over picture over white. The
 * last test runs in a child process, because it limits the memory of the process it runs in.
 */
#include <string>

#include <gtest/gtest.h>

#include "SearchTestSupport.h"
#include "imagedown/ThumbnailTile.h"

using Ombrelic::FitIntoTile;
using Ombrelic::FreeImageBitmap;
using Ombrelic::MakeThumbnailTile;
using Ombrelic::TileRect;
using OmbrelicTest::PixelAt;
using OmbrelicTest::SameColour;
using testing::ExitedWithCode;

namespace
{

constexpr RGBQUAD kWhite{255, 255, 255, 0};
constexpr RGBQUAD kGrey{192, 192, 192, 0};
constexpr RGBQUAD kRed{0, 0, 255, 0}; // RGBQUAD is blue, green, red

FreeImageBitmap SolidBitmap(unsigned width, unsigned height, unsigned bpp, RGBQUAD colour)
{
    FreeImageBitmap bitmap(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height),
                                              static_cast<int>(bpp)));
    FreeImage_FillBackground(bitmap.get(), &colour);
    return bitmap;
}

// Checks every pixel: the frame grey, inside it the colour where `rect` is, white elsewhere.
void ExpectTile(FIBITMAP* tile, const TileRect& rect, RGBQUAD colour, const std::string& what)
{
    // A failed ASSERT leaves this helper only, so a caller that loops over cases still runs the
    // next one.
    ASSERT_NE(tile, nullptr) << what;
    ASSERT_EQ(FreeImage_GetWidth(tile), 140u) << what;
    ASSERT_EQ(FreeImage_GetHeight(tile), 140u) << what;
    ASSERT_EQ(FreeImage_GetBPP(tile), 24u) << what;
    int wrong = 0;
    for (int y = 0; y < 140; ++y) {
        for (int x = 0; x < 140; ++x) {
            // The frame is tested first because it covers the picture's edge: with a rectangle of
            // 0,0,140,140 the picture shows in pixels 1 to 139 minus the last, that is 1 to 138,
            // each way.
            const bool frame = x == 0 || y == 0 || x == 139 || y == 139;
            // The right and bottom ends are exclusive: y 23 with height 93 covers rows 23 to 115.
            // A width or height of 0 covers nothing.
            const bool inside =
                x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            const RGBQUAD expected = frame ? kGrey : inside ? colour : kWhite;
            // The counter goes up for each wrong pixel, but only the first five are printed; a
            // tile that is wrong all over would otherwise give 19600 failures.
            if (!SameColour(PixelAt(tile, static_cast<unsigned>(x), static_cast<unsigned>(y)),
                            expected) &&
                wrong++ < 5)
                ADD_FAILURE() << what << ": pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

} // namespace

TEST(FitIntoTile, FitsThePreviewAndCentresIt)
{
    struct Case {
        unsigned width;
        unsigned height;
        TileRect rect;
    };
    // The longer side becomes 140 and fractions are dropped: 150 x 100 gives a height of 140 * 100
    // / 150 = 93 and a top of (140 - 93) / 2 = 23. For 2000 x 1 the height comes to 0, and a
    // picture with a zero side gives an all-zero rectangle.
    const Case cases[] = {
        {150, 100, {0, 23, 140, 93}}, {100, 150, {23, 0, 93, 140}}, {150, 150, {0, 0, 140, 140}},
        {1, 1, {0, 0, 140, 140}},     {640, 427, {0, 23, 140, 93}}, {2000, 1, {0, 70, 140, 0}},
        {1, 2000, {70, 0, 0, 140}},   {0, 100, {0, 0, 0, 0}},       {100, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitIntoTile(c.width, c.height), c.rect) << c.width << " x " << c.height;
}

TEST(MakeThumbnailTile, DrawsThePreviewFittedAndCentredInAGreyFrameOnWhite)
{
    struct Case {
        const char* what;
        unsigned width;
        unsigned height;
        unsigned bpp;
        TileRect rect;
    };
    // The thin picture's fitted height is 0, so nothing of it is drawn; the empty rectangle makes
    // ExpectTile want white everywhere inside the frame.
    const Case cases[] = {
        {"landscape", 150, 100, 24, {0, 23, 140, 93}},
        {"portrait", 100, 150, 24, {23, 0, 93, 140}},
        {"square", 150, 150, 24, {0, 0, 140, 140}},
        {"small square scaled up", 20, 20, 24, {0, 0, 140, 140}},
        {"32 bits", 150, 100, 32, {0, 23, 140, 93}},
        {"too thin to show", 2000, 1, 24, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const FreeImageBitmap preview = SolidBitmap(c.width, c.height, c.bpp, kRed);
        const FreeImageBitmap tile = MakeThumbnailTile(preview.get());
        ExpectTile(tile.get(), c.rect, kRed, c.what);
    }
}

TEST(MakeThumbnailTile, WithoutAPreviewTheTileIsWhiteInItsFrame)
{
    const FreeImageBitmap tile = MakeThumbnailTile(nullptr);
    // The empty rectangle holds no pixel, so the colour passed here does not matter.
    ExpectTile(tile.get(), {}, kWhite, "no preview");
}

TEST(MakeThumbnailTile, KeepsTheTopOfThePreviewAtTheTop)
{
    // A decoded PNG: blue top half, red bottom half.
    const RGBQUAD blue{255, 0, 0, 0};
    FreeImageBitmap picture = SolidBitmap(100, 100, 24, kRed);
    for (unsigned y = 0; y < 50; ++y) {
        BYTE* line = FreeImage_GetScanLine(picture.get(), static_cast<int>(99 - y));
        for (unsigned x = 0; x < 100; ++x) {
            line[x * 3 + FI_RGBA_BLUE] = 255;
            line[x * 3 + FI_RGBA_RED] = 0;
        }
    }
    const FreeImageBitmap tile = MakeThumbnailTile(picture.get());
    // The colours meet near row 70 of the tile. Rows 10 and 130 lie far from there, where scaling
    // does not blend the two.
    EXPECT_TRUE(SameColour(PixelAt(tile.get(), 70, 10), blue));
    EXPECT_TRUE(SameColour(PixelAt(tile.get(), 70, 130), kRed));
}

TEST(MakeThumbnailTile, TakesDecodedPalettePictures)
{
    const std::string png = OmbrelicTest::EncodedPicture(FIF_PNG, 150, 100, kRed, true);
    const FreeImageBitmap decoded = OmbrelicTest::InProcessPreviewDecoder()(png, FIF_PNG);
    ASSERT_TRUE(decoded);
    // Makes sure that the decoder kept the colour table; with a 24-bit result the test would no
    // longer cover palette input.
    EXPECT_EQ(FreeImage_GetBPP(decoded.get()), 8u);
    const FreeImageBitmap tile = MakeThumbnailTile(decoded.get());
    ExpectTile(tile.get(), {0, 23, 140, 93}, kRed, "palette PNG");
}

TEST(MakeThumbnailTile, ScalesALargePreviewBeforeMakingIt24Bits)
{
    // A grey preview of 16384 x 16384 takes 256 MiB, three times that as 24 bits. With room for
    // a sixth of that, the tile is still made, and shows the preview.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const RGBQUAD grey{90, 90, 90, 0};
    // The threadsafe style runs the test anew in a child process, so the limit never reaches the
    // other tests. The preview is allocated before the limit is set and so does not use up the 128
    // MiB of room. The child leaves through _exit, without destructors, and reports a missing tile
    // or a wrong colour as exit code 1.
    EXPECT_EXIT(
        {
            const FreeImageBitmap preview = SolidBitmap(16384, 16384, 8, grey);
            OmbrelicTest::LimitAddressSpace(128u << 20);
            const FreeImageBitmap tile = MakeThumbnailTile(preview.get());
            _exit(tile && SameColour(PixelAt(tile.get(), 70, 70), grey) ? 0 : 1);
        },
        ExitedWithCode(0), "");
}
