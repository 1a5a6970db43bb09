#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "BitmapTraits.h"
#include "TestFiles.h"
#include "adjust/AdjustChain.h"
#include "adjust/EdgeCrop.h"
#include "model/LoadImageFile.h"

using namespace Ombrelic;
using OmbrelicTest::Depth;
using OmbrelicTest::Name;
using OmbrelicTest::SamePixels;
using OmbrelicTest::Traits;

namespace
{

// Noise (which drives the filter's overshoot past 0 and 255 and its roundings) over gradients,
// with a flat block; an 8-bit one has a grey or a colour palette.
FreeImageBitmap MakeSource(int width, int height, Depth depth, unsigned seed)
{
    FreeImageBitmap bitmap = OmbrelicTest::BitmapOfDepth(width, height, depth);
    if (!bitmap)
        return nullptr;
    const int bpp = static_cast<int>(FreeImage_GetBPP(bitmap.get()));
    std::mt19937 noise(seed);
    const int bytes = bpp / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width * bytes; ++x) {
            const bool block = x > width && y > height / 3;
            const int smooth = (x * 255 / std::max(1, width * bytes - 1) + y * 3) % 256;
            line[x] = static_cast<BYTE>(block        ? 7
                                        : y % 3 == 0 ? static_cast<int>(noise() % 256)
                                                     : smooth);
        }
    }
    return bitmap;
}

FreeImageBitmap LibraryCrop(FIBITMAP* bitmap, int c)
{
    const int w = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int h = static_cast<int>(FreeImage_GetHeight(bitmap));
    return FreeImageBitmap(
        FreeImage_RescaleRect(bitmap, w, h, c, c, w - c, h - c, FILTER_CATMULLROM, 0));
}

} // namespace

// Byte for byte the library's crop, over sizes from the smallest a crop leaves a pixel of to a
// few hundred (odd, even, wide, tall, big enough to be split across threads), every crop from 1
// to 5 and every depth; the palette, resolution and the rest come out as the library's. A colour
// palette is left to the library, and the chain's crop is still its bytes.
TEST(EdgeCrop, MatchesTheLibraryByteForByte)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{3, 3},   {4, 3},   {3, 11},  {11, 3},   {7, 7},     {12, 9},
                 {37, 23}, {64, 48}, {2, 400}, {400, 12}, {301, 203}, {203, 301}};
    unsigned seed = 1;
    for (const Depth depth : {Depth::Grey, Depth::Palette, Depth::Rgb, Depth::Rgba})
        for (const auto& size : sizes) {
            const FreeImageBitmap source = MakeSource(size.width, size.height, depth, ++seed);
            ASSERT_TRUE(source);
            for (int crop = 1; crop <= 5; ++crop) {
                const std::string what =
                    std::string(Name(depth)) + " " + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + " crop " + std::to_string(crop);
                const bool fits = size.width > 2 * crop && size.height > 2 * crop;
                EXPECT_EQ(CanEdgeCrop(source.get(), crop), fits && depth != Depth::Palette) << what;
                if (!fits)
                    continue;
                const FreeImageBitmap library = LibraryCrop(source.get(), crop);
                const FreeImageBitmap ours = depth == Depth::Palette
                                                 ? CropBitmap(source.get(), crop)
                                                 : EdgeCrop(source.get(), crop);
                ASSERT_TRUE(library) << what;
                ASSERT_TRUE(ours) << what;
                ASSERT_EQ(Traits(ours.get()), Traits(library.get())) << what;
                EXPECT_TRUE(SamePixels(ours.get(), library.get())) << what;
            }
        }
}

// A photo with metadata, an ICC profile and a background colour: the tags are copied, the rest
// is not, as by the library; one thread or many, the same bytes; the source is left alone.
TEST(EdgeCrop, CarriesTheMetadataAndGivesTheSameBytesOnAnyThreads)
{
    const FreeImageBitmap source = LoadImageFile(OmbrelicTest::Fixture("exif.jpg"));
    ASSERT_TRUE(source);
    BYTE profile[32] = {1, 2, 3};
    FreeImage_CreateICCProfile(source.get(), profile, sizeof profile);
    RGBQUAD background{10, 20, 30, 0};
    FreeImage_SetBackgroundColor(source.get(), &background);
    const FreeImageBitmap before(FreeImage_Clone(source.get()));
    const FreeImageBitmap library = LibraryCrop(source.get(), 3);
    ASSERT_TRUE(library);
    EXPECT_GT(OmbrelicTest::TagCountInAllModels(library.get()), 0u);
    for (const unsigned threads : {1u, 3u, 0u}) {
        const FreeImageBitmap ours = EdgeCrop(source.get(), 3, threads);
        ASSERT_TRUE(ours) << threads;
        EXPECT_EQ(Traits(ours.get()), Traits(library.get())) << threads;
        EXPECT_TRUE(SamePixels(ours.get(), library.get())) << threads;
    }
    EXPECT_TRUE(SamePixels(source.get(), before.get()));
}

// The formats the library treats otherwise stay with its call: no crop of ours, and the chain's
// crop is still the library's bytes for them.
TEST(EdgeCrop, LeavesOtherFormatsToTheLibrary)
{
    EXPECT_FALSE(CanEdgeCrop(nullptr, 1));
    EXPECT_FALSE(EdgeCrop(nullptr, 1));
    std::vector<FreeImageBitmap> others;
    for (const int bpp : {1, 4, 16})
        others.emplace_back(FreeImage_Allocate(40, 30, bpp));
    others.emplace_back(FreeImage_AllocateT(FIT_UINT16, 40, 30));
    // A palette with transparency, and a reversed grey one.
    FreeImageBitmap transparent = MakeSource(40, 30, Depth::Palette, 4);
    BYTE alpha[3] = {0, 128, 255};
    FreeImage_SetTransparencyTable(transparent.get(), alpha, 3);
    others.push_back(std::move(transparent));
    FreeImageBitmap reversed = MakeSource(40, 30, Depth::Grey, 5);
    RGBQUAD* palette = FreeImage_GetPalette(reversed.get());
    std::reverse(palette, palette + 256);
    others.push_back(std::move(reversed));
    for (const FreeImageBitmap& other : others) {
        ASSERT_TRUE(other);
        const std::string what = std::to_string(FreeImage_GetBPP(other.get())) + " bits, type " +
                                 std::to_string(FreeImage_GetImageType(other.get()));
        EXPECT_FALSE(CanEdgeCrop(other.get(), 2)) << what;
        EXPECT_FALSE(EdgeCrop(other.get(), 2)) << what;
        const FreeImageBitmap chain = CropBitmap(other.get(), 2);
        const FreeImageBitmap library = LibraryCrop(other.get(), 2);
        ASSERT_TRUE(library) << what;
        EXPECT_TRUE(SamePixels(chain.get(), library.get())) << what;
    }
    // No crop, and a crop that leaves no rectangle.
    const FreeImageBitmap rgb = MakeSource(10, 10, Depth::Rgb, 6);
    EXPECT_FALSE(CanEdgeCrop(rgb.get(), 0));
    EXPECT_FALSE(CanEdgeCrop(rgb.get(), 5));
    EXPECT_TRUE(CanEdgeCrop(rgb.get(), 4));
}
