#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "BitmapCompare.h"
#include "LiteralPreviewChain.h"
#include "TestFiles.h"
#include "adjust/AdjustChain.h"
#include "model/LoadImageFile.h"

using namespace Ombrelic;
using OmbrelicTest::Fixture;
using OmbrelicTest::LiteralPreviewChain;
using OmbrelicTest::SamePixels;

TEST(AdjustChain, CropKeepsTheSizeAndZeroIsAPlainCopy)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("plain.png"));
    ASSERT_TRUE(source);
    const FreeImageBitmap plain = CropBitmap(source.get(), 0);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(SamePixels(plain.get(), source.get()));
    for (int c : {1, 3, 5}) {
        const FreeImageBitmap cropped = CropBitmap(source.get(), c);
        ASSERT_TRUE(cropped) << c;
        EXPECT_EQ(FreeImage_GetWidth(cropped.get()), 64u);
        EXPECT_EQ(FreeImage_GetHeight(cropped.get()), 48u);
        EXPECT_FALSE(SamePixels(cropped.get(), source.get())) << c;
        // The library's own call with the same rectangle and filter.
        const FreeImageBitmap literal(FreeImage_RescaleRect(source.get(), 64, 48, c, c, 64 - c,
                                                            48 - c, FILTER_CATMULLROM, 0));
        EXPECT_TRUE(SamePixels(cropped.get(), literal.get())) << c;
    }
    // Nothing to crop from, or nothing left.
    EXPECT_FALSE(CropBitmap(nullptr, 0));
    EXPECT_FALSE(CropBitmap(source.get(), -1));
    EXPECT_FALSE(CropBitmap(source.get(), 24));
}

// On very small pictures the crop is what the library makes of the rectangle: a crop of more
// than half a side spans the middle strip, and only a side shorter than the crop or exactly
// twice it (on either side) has no crop.
TEST(AdjustChain, CropOfSmallPicturesFollowsTheLibrary)
{
    struct Case {
        unsigned width;
        unsigned height;
        int crop;
        bool made;
    };
    const Case cases[] = {{5, 5, 3, true},  {5, 5, 2, true},   {9, 9, 4, true},   {9, 10, 5, false},
                          {9, 9, 5, true},  {2, 2, 2, true},   {3, 3, 3, true},   {5, 7, 3, true},
                          {6, 6, 3, false}, {4, 4, 2, false},  {3, 4, 2, false},  {2, 2, 1, false},
                          {3, 3, 4, false}, {9, 9, 10, false}, {9, 40, 10, false}};
    for (const Case& c : cases) {
        // The library's calls take sizes as int.
        const int width = static_cast<int>(c.width);
        const int height = static_cast<int>(c.height);
        const FreeImageBitmap source(FreeImage_Allocate(width, height, 24));
        ASSERT_TRUE(source);
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x) {
                RGBQUAD colour{static_cast<BYTE>(40 * x), static_cast<BYTE>(40 * y), 90, 0};
                FreeImage_SetPixelColor(source.get(), x, y, &colour);
            }
        const FreeImageBitmap cropped = CropBitmap(source.get(), c.crop);
        EXPECT_EQ(static_cast<bool>(cropped), c.made) << c.width << " crop " << c.crop;
        if (!cropped)
            continue;
        EXPECT_EQ(FreeImage_GetWidth(cropped.get()), c.width);
        EXPECT_EQ(FreeImage_GetHeight(cropped.get()), c.height);
        const FreeImageBitmap literal(FreeImage_RescaleRect(source.get(), width, height, c.crop,
                                                            c.crop, width - c.crop, height - c.crop,
                                                            FILTER_CATMULLROM, 0));
        EXPECT_TRUE(SamePixels(cropped.get(), literal.get())) << c.width << " crop " << c.crop;
    }
}

TEST(AdjustChain, RotationKeepsTheSizeAndTakesOnlyWhatTheLibraryRotates)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("plain.jpg"));
    ASSERT_TRUE(source);
    for (double angle : {-15.0, 0.0, 7.0, 15.0}) {
        const FreeImageBitmap rotated = RotateAboutCentre(source.get(), angle);
        ASSERT_TRUE(rotated) << angle;
        EXPECT_EQ(FreeImage_GetWidth(rotated.get()), 64u);
        EXPECT_EQ(FreeImage_GetHeight(rotated.get()), 48u);
        // Uncovered corners are mirrored picture, not black: the corner keeps colour.
        RGBQUAD corner{};
        FreeImage_GetPixelColor(rotated.get(), 0, 0, &corner);
        EXPECT_GT(corner.rgbRed + corner.rgbGreen + corner.rgbBlue, 0) << angle;
    }
    // Four bits per pixel: no rotation, so no working bitmap and no preview.
    const FreeImageBitmap fourBits(FreeImage_Allocate(16, 16, 4));
    EXPECT_FALSE(RotateAboutCentre(fourBits.get(), 5.0));
    EXPECT_FALSE(PrepareWorkingBitmap(fourBits.get(), false, false, true, 5.0));
    AdjustSettings rotate;
    rotate.bRotate = true;
    EXPECT_FALSE(LiteralPreviewChain(fourBits.get(), rotate));
    EXPECT_TRUE(PrepareWorkingBitmap(fourBits.get(), false, true, false, 5.0));
}

TEST(AdjustChain, WorkingBitmapLosesMetadataOnlyWhenTheRecordIsMarked)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("exif.jpg"));
    ASSERT_TRUE(source);
    const unsigned tags = OmbrelicTest::TagCountInAllModels(source.get());
    ASSERT_GT(tags, 0u);
    for (bool rotate : {false, true}) {
        const FreeImageBitmap marked =
            PrepareWorkingBitmap(source.get(), true, true, rotate, -15.0);
        ASSERT_TRUE(marked);
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(marked.get()), 0u) << rotate;
        const FreeImageBitmap unmarked =
            PrepareWorkingBitmap(source.get(), false, true, rotate, -15.0);
        ASSERT_TRUE(unmarked);
        EXPECT_TRUE(SamePixels(marked.get(), unmarked.get())) << rotate;
    }
    // Copies of unmarked records are not touched.
    const FreeImageBitmap plainCopy = PrepareWorkingBitmap(source.get(), false, false, false, 0);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(plainCopy.get()), tags);
    // The listed picture is never changed.
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(source.get()), tags);
    const FreeImageBitmap reloaded = LoadImageFile(Fixture("exif.jpg"));
    EXPECT_TRUE(SamePixels(source.get(), reloaded.get()));
}

TEST(AdjustChain, NeutralTonesAreAppliedAndTheOrderIsGammaBrightnessContrast)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("plain.png"));
    ASSERT_TRUE(source);
    const FreeImageBitmap toned = CopyWholeBitmap(source.get());
    ToneBitmap(toned.get(), 0.6, 30.0, -40.0);
    const FreeImageBitmap literal = CopyWholeBitmap(source.get());
    FreeImage_AdjustGamma(literal.get(), 0.6);
    FreeImage_AdjustBrightness(literal.get(), 30.0);
    FreeImage_AdjustContrast(literal.get(), -40.0);
    EXPECT_TRUE(SamePixels(toned.get(), literal.get()));
    const FreeImageBitmap otherOrder = CopyWholeBitmap(source.get());
    FreeImage_AdjustContrast(otherOrder.get(), -40.0);
    FreeImage_AdjustBrightness(otherOrder.get(), 30.0);
    FreeImage_AdjustGamma(otherOrder.get(), 0.6);
    EXPECT_FALSE(SamePixels(toned.get(), otherOrder.get()));
    ToneBitmap(nullptr, 1.0, 0.0, 0.0); // nothing to do, no crash
}

TEST(AdjustChain, PreviewChainIsTheWrittenChainWithoutCropAndLeavesItsSourceAlone)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("exif.jpg"));
    ASSERT_TRUE(source);
    const FreeImageBitmap before = CopyWholeBitmap(source.get());
    AdjustSettings settings;
    settings.bFlip = true;
    settings.bRotate = true;
    settings.dAngle = 9.0;
    settings.nCrop = 3;
    settings.dGamma = 1.4;
    settings.dBrightness = -20.0;
    settings.dContrast = 25.0;
    const FreeImageBitmap preview = LiteralPreviewChain(source.get(), settings);
    AdjustSettings uncropped = settings;
    uncropped.nCrop = 0;
    const FreeImageBitmap written = MakeAdjustedBitmap(source.get(), true, uncropped);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(written);
    EXPECT_TRUE(SamePixels(preview.get(), written.get()));
    const FreeImageBitmap cropped = MakeAdjustedBitmap(source.get(), true, settings);
    EXPECT_FALSE(SamePixels(preview.get(), cropped.get()));
    EXPECT_TRUE(SamePixels(source.get(), before.get()));
}
