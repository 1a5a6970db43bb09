/*
 * Checks the crop, rotation, metadata and tone steps, and the chain built from them, against the
 * same steps written out as direct FreeImage calls, pixel for pixel. A picture goes through flip,
 * rotation, crop and tones in that order; the tests take the steps singly first and then together.
 * The fixtures have fixed sizes, so 64 by 48 appears as literals. The last two tests pass one
 * ChainWorkspace from call to call, where bitmaps change owner by move and are handed back for
 * reuse, so the address of a bitmap matters there as well as its pixels.
 */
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
    // Crop c takes c pixels off every side and stretches the rest back to full size: c = 5 keeps
    // the rectangle from (5, 5) to (59, 43), 54 by 38 pixels, and enlarges it to 64 by 48.
    for (int c : {1, 3, 5}) {
        const FreeImageBitmap cropped = CropBitmap(source.get(), c);
        ASSERT_TRUE(cropped) << c;
        EXPECT_EQ(FreeImage_GetWidth(cropped.get()), 64u);
        EXPECT_EQ(FreeImage_GetHeight(cropped.get()), 48u);
        // A crop that merely copied the source would have the right size as well, so the pixels
        // must differ.
        EXPECT_FALSE(SamePixels(cropped.get(), source.get())) << c;
        // The library's own call with the same rectangle and filter.
        const FreeImageBitmap literal(FreeImage_RescaleRect(source.get(), 64, 48, c, c, 64 - c,
                                                            48 - c, FILTER_CATMULLROM, 0));
        EXPECT_TRUE(SamePixels(cropped.get(), literal.get())) << c;
    }
    // Nothing to crop from, or nothing left.
    EXPECT_FALSE(CropBitmap(nullptr, 0));
    EXPECT_FALSE(CropBitmap(source.get(), -1));
    // The height is 48, so crop 24 puts top and bottom both at row 24 and leaves no rows, although
    // 16 columns would remain.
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
    // The far edge is side minus crop. Side 5 with crop 3 gives edges 3 and 2, a strip one pixel
    // wide; 2 with crop 2 gives 2 and 0, the whole side; 6 with crop 3 gives 3 and 3, nothing; 3
    // with crop 4 gives -1, outside the picture. One bad side is enough: 9x10 with crop 5 fails on
    // its height alone, 9x40 with crop 10 on its width.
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
                // The products wrap at 256 through the cast (x = 7 gives 280, stored as 24), yet
                // neighbouring columns and rows still differ, so a shifted rectangle can show in
                // the comparison.
                RGBQUAD colour{static_cast<BYTE>(40 * x), static_cast<BYTE>(40 * y), 90, 0};
                FreeImage_SetPixelColor(source.get(), x, y, &colour);
            }
        const FreeImageBitmap cropped = CropBitmap(source.get(), c.crop);
        // An EXPECT, so one wrong case is reported and the others still run. A null result is then
        // skipped, because the checks after it need a bitmap.
        EXPECT_EQ(static_cast<bool>(cropped), c.made) << c.width << " crop " << c.crop;
        if (!cropped)
            continue;
        EXPECT_EQ(FreeImage_GetWidth(cropped.get()), c.width);
        EXPECT_EQ(FreeImage_GetHeight(cropped.get()), c.height);
        // The corners go in unsorted, as with left 3 and right 2 for side 5 and crop 3; the
        // library puts them in order itself.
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
    // Angle 0 is in the list because a requested rotation that turns nothing must still hand back
    // a bitmap, not null.
    for (double angle : {-15.0, 0.0, 7.0, 15.0}) {
        const FreeImageBitmap rotated = RotateAboutCentre(source.get(), angle);
        ASSERT_TRUE(rotated) << angle;
        EXPECT_EQ(FreeImage_GetWidth(rotated.get()), 64u);
        EXPECT_EQ(FreeImage_GetHeight(rotated.get()), 48u);
        // Uncovered corners are mirrored picture, not black: the corner keeps colour.
        RGBQUAD corner{};
        FreeImage_GetPixelColor(rotated.get(), 0, 0, &corner);
        // The three BYTE channels are added as int, so the sum cannot wrap round to 0.
        EXPECT_GT(corner.rgbRed + corner.rgbGreen + corner.rgbBlue, 0) << angle;
    }
    // Four bits per pixel: no rotation, so no working bitmap and no preview.
    const FreeImageBitmap fourBits(FreeImage_Allocate(16, 16, 4));
    EXPECT_FALSE(RotateAboutCentre(fourBits.get(), 5.0));
    EXPECT_FALSE(PrepareWorkingBitmap(fourBits.get(), false, false, true, 5.0));
    AdjustSettings rotate;
    rotate.bRotate = true;
    EXPECT_FALSE(LiteralPreviewChain(fourBits.get(), rotate));
    // The same bitmap is accepted once rotation is off: the angle 5.0 is passed but does not
    // count, and a flip alone works at this depth.
    EXPECT_TRUE(PrepareWorkingBitmap(fourBits.get(), false, true, false, 5.0));
}

TEST(AdjustChain, WorkingBitmapLosesMetadataOnlyWhenTheRecordIsMarked)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("exif.jpg"));
    ASSERT_TRUE(source);
    const unsigned tags = OmbrelicTest::TagCountInAllModels(source.get());
    // With no tags in the fixture, the zero counts below would hold without anything being
    // removed.
    ASSERT_GT(tags, 0u);
    for (bool rotate : {false, true}) {
        const FreeImageBitmap marked =
            PrepareWorkingBitmap(source.get(), true, true, rotate, -15.0);
        ASSERT_TRUE(marked);
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(marked.get()), 0u) << rotate;
        const FreeImageBitmap unmarked =
            PrepareWorkingBitmap(source.get(), false, true, rotate, -15.0);
        ASSERT_TRUE(unmarked);
        // Removing tags must leave the pixels alone, so the two results match although their
        // second argument differs.
        EXPECT_TRUE(SamePixels(marked.get(), unmarked.get())) << rotate;
    }
    // Copies of unmarked records are not touched.
    const FreeImageBitmap plainCopy = PrepareWorkingBitmap(source.get(), false, false, false, 0);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(plainCopy.get()), tags);
    // The listed picture is never changed.
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(source.get()), tags);
    // Loaded afresh from disk, to have a reference that none of the calls above could have
    // touched.
    const FreeImageBitmap reloaded = LoadImageFile(Fixture("exif.jpg"));
    EXPECT_TRUE(SamePixels(source.get(), reloaded.get()));
}

// The order matters because each FreeImage adjustment rounds and clamps to 0..255 before the next
// one runs. Leaving gamma aside, value 200 at brightness +30 % becomes 260, clamped to 255, and
// contrast -40 % brings that to 204; contrast first gives 171, and brightness then makes it 222.
TEST(AdjustChain, NeutralTonesAreAppliedAndTheOrderIsGammaBrightnessContrast)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("plain.png"));
    ASSERT_TRUE(source);
    const FreeImageBitmap toned = CopyWholeBitmap(source.get());
    // ToneBitmap works in place, so it gets a copy, and the source stays unchanged for the other
    // two chains.
    ToneBitmap(toned.get(), 0.6, 30.0, -40.0);
    const FreeImageBitmap literal = CopyWholeBitmap(source.get());
    FreeImage_AdjustGamma(literal.get(), 0.6);
    FreeImage_AdjustBrightness(literal.get(), 30.0);
    FreeImage_AdjustContrast(literal.get(), -40.0);
    EXPECT_TRUE(SamePixels(toned.get(), literal.get()));
    // Shows that these settings can tell the orders apart; with weaker ones the comparison above
    // might pass for either order.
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
    // The preview gets the settings with crop 3 and the written chain the same ones with crop 0,
    // so equal pixels mean that the preview leaves the crop out.
    AdjustSettings uncropped = settings;
    uncropped.nCrop = 0;
    const FreeImageBitmap written = MakeAdjustedBitmap(source.get(), true, uncropped);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(written);
    EXPECT_TRUE(SamePixels(preview.get(), written.get()));
    const FreeImageBitmap cropped = MakeAdjustedBitmap(source.get(), true, settings);
    // Without this check, the equality above would also hold if crop 3 changed nothing in this
    // picture.
    EXPECT_FALSE(SamePixels(preview.get(), cropped.get()));
    EXPECT_TRUE(SamePixels(source.get(), before.get()));
}

// A working bitmap the chain owns is not copied at crop 0: the crop hands back the bitmap itself.
// A cropped-away one goes back to the workspace, and the next rotation of that size writes into
// it.
TEST(AdjustChain, WorkingBitmapIsMovedAtCropZeroAndReusedAfterACrop)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("exif.jpg"));
    ASSERT_TRUE(source);
    ChainWorkspace workspace;
    FreeImageBitmap working = PrepareWorkingBitmap(source.get(), false, true, true, 9.0, workspace);
    ASSERT_TRUE(working);
    // Noted before the move gives the bitmap away; from here on the raw pointer serves only to
    // compare addresses.
    FIBITMAP* const rotated = working.get();
    const FreeImageBitmap kept = CropWorkingBitmap(std::move(working), 0, &workspace);
    EXPECT_EQ(kept.get(), rotated);

    // kept still owns the first bitmap, so the workspace cannot hand that one out here.
    FreeImageBitmap again = PrepareWorkingBitmap(source.get(), true, false, true, -4.0, workspace);
    ASSERT_TRUE(again);
    FIBITMAP* const second = again.get();
    const FreeImageBitmap cropped = CropWorkingBitmap(std::move(again), 2, &workspace);
    ASSERT_TRUE(cropped);
    EXPECT_NE(cropped.get(), second);
    const FreeImageBitmap third =
        PrepareWorkingBitmap(source.get(), false, false, true, 15.0, workspace);
    EXPECT_EQ(third.get(), second);
    // The reused bitmap was last prepared with its tags removed, while this request keeps them: it
    // must carry the tags of the new request, not the state its earlier use left.
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(third.get()),
              OmbrelicTest::TagCountInAllModels(source.get()));
    EXPECT_FALSE(CropWorkingBitmap(nullptr, 0));
    EXPECT_FALSE(CropWorkingBitmap(CopyWholeBitmap(source.get()), -1));
}

// Copies made one after another through one workspace (its memory and bitmaps reused, one thread
// or all) are the copies made each on its own, and those of the library's literal calls.
TEST(AdjustChain, CopiesThroughAWorkspaceAreTheLiteralChainsCopies)
{
    // Large enough for the rotation to split its rows across threads; with tags to remove.
    const FreeImageBitmap source = OmbrelicTest::MakePhotoLike(301, 203);
    const FreeImageBitmap tagged = LoadImageFile(Fixture("exif.jpg"));
    ASSERT_TRUE(source && tagged);
    FreeImage_CloneMetadata(source.get(), tagged.get());
    const int w = static_cast<int>(FreeImage_GetWidth(source.get()));
    const int h = static_cast<int>(FreeImage_GetHeight(source.get()));
    // Rotated, cropped and plain copies alternate, so a copy starts from a workspace that a
    // different one has used. Anything left over from crop 5, for instance, would show in the
    // plain copy after it.
    const struct {
        bool flip;
        bool rotate;
        double angle;
        int crop;
    } copies[] = {{true, true, -15.0, 0}, {false, true, 3.0, 2}, {true, true, 15.0, 5},
                  {false, false, 0.0, 0}, {true, true, 0.0, 0},  {false, true, -9.0, 1}};
    for (const unsigned threads : {1u, 0u}) {
        ChainWorkspace workspace;
        workspace.nThreads = threads;
        for (const auto& c : copies) {
            AdjustSettings settings;
            settings.bFlip = c.flip;
            settings.bRotate = c.rotate;
            settings.dAngle = c.angle;
            settings.nCrop = c.crop;
            settings.dGamma = 0.66;
            settings.dBrightness = 35.0;
            settings.dContrast = -5.0;
            FreeImageBitmap made = MakeAdjustedBitmap(source.get(), true, settings, workspace);
            const FreeImageBitmap alone = MakeAdjustedBitmap(source.get(), true, settings);
            ASSERT_TRUE(made);
            EXPECT_TRUE(SamePixels(made.get(), alone.get())) << c.angle << " crop " << c.crop;

            FreeImageBitmap literal(FreeImage_Copy(source.get(), 0, 0, w, h));
            // The flip comes before the rotation. The other way round the picture would tilt to
            // the opposite side, since mirroring turns an angle of 15 into -15.
            if (c.flip)
                FreeImage_FlipHorizontal(literal.get());
            // The pivot is half the size, (150.5, 101.5) here, and the final FALSE turns the mask
            // off, so uncovered corners are filled with mirrored picture. The call returns a new
            // bitmap, and reset lets go of the old one only after it has been read.
            if (c.rotate)
                literal.reset(
                    FreeImage_RotateEx(literal.get(), c.angle, 0, 0, w * 0.5, h * 0.5, FALSE));
            const FreeImageBitmap cropped(
                c.crop == 0 ? FreeImage_Copy(literal.get(), 0, 0, w, h)
                            : FreeImage_RescaleRect(literal.get(), w, h, c.crop, c.crop, w - c.crop,
                                                    h - c.crop, FILTER_CATMULLROM, 0));
            // Tones come last, in place on the cropped bitmap, so the Catmull-Rom filter mixes
            // pixel values that have not been toned yet.
            FreeImage_AdjustGamma(cropped.get(), settings.dGamma);
            FreeImage_AdjustBrightness(cropped.get(), settings.dBrightness);
            FreeImage_AdjustContrast(cropped.get(), settings.dContrast);
            EXPECT_TRUE(SamePixels(made.get(), cropped.get())) << c.angle << " crop " << c.crop;
            // The second argument of MakeAdjustedBitmap is true, which marks the record, so the
            // tags cloned from the fixture must be gone, also from a reused bitmap.
            EXPECT_EQ(OmbrelicTest::TagCountInAllModels(made.get()), 0u);
            // What the caller has saved goes back for the next copy.
            workspace.scratch.Recycle(std::move(made));
        }
    }
}
