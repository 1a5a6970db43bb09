#include <random>
#include <string>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "adjust/AdjustChain.h"
#include "adjust/ToneCurve.h"

using namespace Ombrelic;
using OmbrelicTest::SamePixels;

namespace
{

// Every byte value in every channel, in a bitmap of the given type and depth; an 8-bit one with
// a grey or a colour palette.
FreeImageBitmap AllLevels(FREE_IMAGE_TYPE type, int bpp, bool bColourPalette)
{
    FreeImageBitmap bitmap(FreeImage_AllocateT(type, 64, 32, bpp));
    if (!bitmap)
        return nullptr;
    if (bColourPalette) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i),
                                 static_cast<BYTE>(i / 3), 0};
    }
    std::mt19937 noise(3);
    const unsigned bytes = FreeImage_GetLine(bitmap.get());
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap.get()); ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        for (unsigned i = 0; i < bytes; ++i)
            line[i] = static_cast<BYTE>(y < 8 ? (i + y * bytes) % 256 : noise() % 256);
    }
    return bitmap;
}

} // namespace

// The one table gives the bytes of the library's three calls, for the values the page and the
// random draws give (their ends, the neutral ones, values between), on every pixel format: the
// folded ones (8-bit grey and palette, 24 and 32 bits) and the ones left to the three calls.
TEST(ToneCurve, OneTableIsTheThreeLibraryCalls)
{
    const struct {
        double gamma;
        double brightness;
        double contrast;
    } values[] = {{1.0, 0.0, 0.0},       {0.05, -100.0, -100.0}, {2.0, 100.0, 100.0},
                  {0.05, 100.0, -100.0}, {2.0, -100.0, 100.0},   {0.66, -34.0, 60.0},
                  {0.95, -5.0, 35.0},    {1.35, 35.0, -5.0},     {1.6, 60.0, -34.0},
                  {1.0, 37.0, -62.0},    {0.6, 30.0, -40.0},     {1.7, 0.0, 0.0}};
    const struct {
        FREE_IMAGE_TYPE type;
        int bpp;
        bool colourPalette;
        bool folded;
    } formats[] = {{FIT_BITMAP, 8, false, true},   {FIT_BITMAP, 8, true, true},
                   {FIT_BITMAP, 24, false, true},  {FIT_BITMAP, 32, false, true},
                   {FIT_BITMAP, 1, false, false},  {FIT_BITMAP, 4, true, false},
                   {FIT_BITMAP, 16, false, false}, {FIT_UINT16, 16, false, false},
                   {FIT_RGB16, 48, false, false}};
    for (const auto& format : formats) {
        const FreeImageBitmap source = AllLevels(format.type, format.bpp, format.colourPalette);
        ASSERT_TRUE(source) << format.bpp;
        EXPECT_EQ(CanApplyToneCurve(source.get()), format.folded) << format.bpp;
        for (const auto& v : values) {
            const std::string what =
                std::to_string(format.type) + "/" + std::to_string(format.bpp) + " gamma " +
                std::to_string(v.gamma) + " brightness " + std::to_string(v.brightness) +
                " contrast " + std::to_string(v.contrast);
            const FreeImageBitmap toned(FreeImage_Clone(source.get()));
            ToneBitmap(toned.get(), v.gamma, v.brightness, v.contrast);
            const FreeImageBitmap literal(FreeImage_Clone(source.get()));
            FreeImage_AdjustGamma(literal.get(), v.gamma);
            FreeImage_AdjustBrightness(literal.get(), v.brightness);
            FreeImage_AdjustContrast(literal.get(), v.contrast);
            EXPECT_TRUE(SamePixels(toned.get(), literal.get())) << what;
        }
    }
}

// The table is the three curves one after another: a neutral table is the identity, and the
// extremes push every level to one side.
TEST(ToneCurve, TableFollowsTheCurves)
{
    const std::optional<ToneCurve> neutral = MakeToneCurve(1.0, 0.0, 0.0);
    ASSERT_TRUE(neutral);
    for (int level = 0; level < 256; ++level)
        EXPECT_EQ((*neutral)[static_cast<std::size_t>(level)], level);
    const std::optional<ToneCurve> bright = MakeToneCurve(1.0, 100.0, 0.0);
    ASSERT_TRUE(bright);
    EXPECT_EQ((*bright)[128], 255);
    const std::optional<ToneCurve> flat = MakeToneCurve(1.0, 0.0, -100.0);
    ASSERT_TRUE(flat);
    EXPECT_EQ((*flat)[0], (*flat)[255]);
}
