#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "TestFiles.h"
#include "adjust/AdjustChain.h"
#include "model/LoadImageFile.h"
#include "BitmapCompare.h"

using namespace Ombrelic;
using OmbrelicTest::Fixture;
using OmbrelicTest::SamePixels;

namespace
{

_IMAGELIST RecordOf(FIBITMAP* bitmap, int bMetaTag = 0)
{
    return {bitmap, "image.png", "/p/image.png", bMetaTag, {}};
}

} // namespace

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
    EXPECT_FALSE(PrepareWorkingBitmap(RecordOf(fourBits.get()), false, true, 5.0));
    AdjustSettings rotate;
    rotate.bRotate = true;
    EXPECT_FALSE(RenderPreviewChain(fourBits.get(), rotate));
    EXPECT_TRUE(PrepareWorkingBitmap(RecordOf(fourBits.get()), true, false, 5.0));
}

TEST(AdjustChain, WorkingBitmapLosesMetadataOnlyWhenTheRecordIsMarked)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("exif.jpg"));
    ASSERT_TRUE(source);
    const unsigned tags = OmbrelicTest::TagCountInAllModels(source.get());
    ASSERT_GT(tags, 0u);
    for (bool rotate : {false, true}) {
        const FreeImageBitmap marked =
            PrepareWorkingBitmap(RecordOf(source.get(), 1), true, rotate, -15.0);
        ASSERT_TRUE(marked);
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(marked.get()), 0u) << rotate;
        const FreeImageBitmap unmarked =
            PrepareWorkingBitmap(RecordOf(source.get(), 0), true, rotate, -15.0);
        ASSERT_TRUE(unmarked);
        EXPECT_TRUE(SamePixels(marked.get(), unmarked.get())) << rotate;
    }
    // Copies of unmarked records are not touched.
    const FreeImageBitmap plainCopy =
        PrepareWorkingBitmap(RecordOf(source.get(), 0), false, false, 0);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(plainCopy.get()), tags);
    // The record's bitmap is never changed.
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
    const FreeImageBitmap preview = RenderPreviewChain(source.get(), settings);
    AdjustSettings uncropped = settings;
    uncropped.nCrop = 0;
    const FreeImageBitmap written = MakeAdjustedBitmap(RecordOf(source.get(), 1), uncropped);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(written);
    EXPECT_TRUE(SamePixels(preview.get(), written.get()));
    const FreeImageBitmap cropped = MakeAdjustedBitmap(RecordOf(source.get(), 1), settings);
    EXPECT_FALSE(SamePixels(preview.get(), cropped.get()));
    EXPECT_TRUE(SamePixels(source.get(), before.get()));
}
