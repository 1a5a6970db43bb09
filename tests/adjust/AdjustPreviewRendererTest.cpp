/*
 * Checks the small preview against the full chain run on the whole picture. PreviewFitSize and
 * MakePreviewCopy reduce a picture to the preview box, and AdjustPreviewRenderer holds its own
 * copy of the source and renders settings from it. Pictures that need no reduction must match the
 * full chain exactly, reduced ones only closely. SetSource has to succeed before a render gives a
 * bitmap, and Clear takes the renderer back to having none. One renderer is also used for several
 * settings in a row, to show that kept results do not leak into later ones.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "BitmapCompare.h"
#include "LiteralPreviewChain.h"
#include "TestFiles.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustPreviewRenderer.h"
#include "adjust/BitmapPsnr.h"
#include "adjust/PreviewCopy.h"
#include "model/LoadImageFile.h"

using namespace Ombrelic;
using OmbrelicTest::Fixture;
using OmbrelicTest::LiteralPreviewChain;
using OmbrelicTest::SamePixels;

namespace
{

// Switches every step away from neutral. The crop is set as well although the preview leaves it
// out, so a renderer that applied it would differ from the expected picture.
AdjustSettings EveryStep(double angle = -7.0)
{
    AdjustSettings s;
    s.bFlip = true;
    s.bRotate = true;
    s.dAngle = angle;
    s.nCrop = 3;
    s.dGamma = 1.3;
    s.dBrightness = 12.0;
    s.dContrast = -8.0;
    return s;
}

} // namespace

TEST(PreviewCopy, FitSizeFollowsThePreviewBox)
{
    // The smaller of the two ratios decides and fractions are cut off: 3000x4000 in 276x198 scales
    // by 198/4000, and the width 148.5 becomes 148. 4000x10 would get a height of 0.69, which is
    // raised to 1. A picture smaller than the box is enlarged here, 10x10 to 180x180.
    const struct {
        int boxW, boxH, w, h, fitW, fitH;
    } cases[] = {
        {240, 180, 400, 200, 240, 120},   {240, 180, 200, 400, 90, 180},
        {240, 180, 400, 300, 240, 180},   {240, 180, 10, 10, 180, 180},
        {240, 180, 100, 333, 54, 180},    {276, 198, 4000, 3000, 264, 198},
        {276, 198, 3000, 4000, 148, 198}, {276, 198, 4000, 10, 276, 1},
    };
    for (const auto& c : cases) {
        const PreviewSize size = PreviewFitSize(c.boxW, c.boxH, c.w, c.h);
        EXPECT_EQ(size.nWidth, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(size.nHeight, c.fitH) << c.w << "x" << c.h;
    }
    // A box without width gives width 0 instead of the minimum of 1.
    EXPECT_EQ(PreviewFitSize(0, 198, 10, 10).nWidth, 0);
}

TEST(PreviewCopy, SmallImagesAreCopiedWholeLargeOnesReducedInTheirFormat)
{
    const FreeImageBitmap small = LoadImageFile(Fixture("plain.jpg"));
    const FreeImageBitmap smallCopy = MakePreviewCopy(small.get(), 276, 198);
    // The fitted size would be larger than this picture, but the copy keeps the original pixels
    // and does not enlarge them.
    EXPECT_TRUE(SamePixels(smallCopy.get(), small.get()));

    const FreeImageBitmap photo = OmbrelicTest::MakePhotoLike(800, 600);
    const FreeImageBitmap grey(FreeImage_ConvertToGreyscale(photo.get()));
    const FreeImageBitmap palette(FreeImage_ColorQuantize(photo.get(), FIQ_WUQUANT));
    const FreeImageBitmap fourBits(FreeImage_ConvertTo4Bits(photo.get()));
    const FreeImageBitmap deep(FreeImage_ConvertToType(photo.get(), FIT_RGB16));
    // One picture in several formats: bit depth, image type and colour type must survive the
    // reduction, since later steps, such as the rotation, depend on them.
    for (FIBITMAP* source : {photo.get(), grey.get(), palette.get(), fourBits.get(), deep.get()}) {
        ASSERT_NE(source, nullptr);
        const FreeImageBitmap reduced = MakePreviewCopy(source, 276, 198);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(FreeImage_GetWidth(reduced.get()), 264u);
        EXPECT_EQ(FreeImage_GetHeight(reduced.get()), 198u);
        EXPECT_EQ(FreeImage_GetBPP(reduced.get()), FreeImage_GetBPP(source));
        EXPECT_EQ(FreeImage_GetImageType(reduced.get()), FreeImage_GetImageType(source));
        EXPECT_EQ(FreeImage_GetColorType(reduced.get()), FreeImage_GetColorType(source));
        // FreeImage reports 0 colours for bitmaps without a palette. Where there is one, it must
        // be identical, or the copied indices would stand for other colours.
        if (FreeImage_GetColorsUsed(source) != 0) {
            ASSERT_EQ(FreeImage_GetColorsUsed(reduced.get()), FreeImage_GetColorsUsed(source));
            EXPECT_EQ(std::memcmp(FreeImage_GetPalette(reduced.get()), FreeImage_GetPalette(source),
                                  FreeImage_GetColorsUsed(source) * sizeof(RGBQUAD)),
                      0);
        }
    }
    // Picked pixels of a palette image keep their indices: the centre of the copy's pixel (0, 0)
    // lies over the source's pixel (1, 1).
    const FreeImageBitmap reducedPalette = MakePreviewCopy(palette.get(), 276, 198);
    BYTE picked = 0, original = 0;
    FreeImage_GetPixelIndex(reducedPalette.get(), 100, 50, &picked);
    // Integer form of (100 + 0.5) * 800 / 264: 201 * 800 / 528 gives column 304, and 101 * 600 /
    // 396 gives row 153. Scaling the pixel's corner instead of its centre would give 303 and 151.
    FreeImage_GetPixelIndex(palette.get(), (2 * 100 + 1) * 800 / (2 * 264),
                            (2 * 50 + 1) * 600 / (2 * 198), &original);
    EXPECT_EQ(picked, original);
    EXPECT_FALSE(MakePreviewCopy(nullptr, 276, 198));
}

TEST(AdjustPreviewRenderer, ImagesTheBoxDoesNotReduceShowExactlyTheFullChain)
{
    for (const char* fixture : {"exif.jpg", "text.png", "palette.png"}) {
        const FreeImageBitmap source = LoadImageFile(Fixture(fixture));
        AdjustPreviewRenderer renderer;
        ASSERT_TRUE(renderer.SetSource(source.get())) << fixture;
        const FreeImageBitmap preview = renderer.Render(EveryStep());
        const FreeImageBitmap literal = LiteralPreviewChain(source.get(), EveryStep());
        ASSERT_TRUE(preview) << fixture;
        EXPECT_TRUE(SamePixels(preview.get(), literal.get())) << fixture;
    }
}

TEST(AdjustPreviewRenderer, ReducedPreviewMatchesTheFullChainFittedIntoTheBox)
{
    const FreeImageBitmap photo = OmbrelicTest::MakePhotoLike(960, 720);
    AdjustPreviewRenderer renderer;
    ASSERT_TRUE(renderer.SetSource(photo.get()));
    for (const AdjustSettings& settings : {EveryStep(-7.0), EveryStep(15.0), AdjustSettings{}}) {
        const FreeImageBitmap preview = renderer.Render(settings);
        const FreeImageBitmap full = LiteralPreviewChain(photo.get(), settings);
        // The full chain adjusts first and reduces afterwards, into the same box, so both bitmaps
        // have the same size for the comparison.
        const FreeImageBitmap fitted = MakePreviewCopy(full.get(), 276, 198);
        ASSERT_TRUE(preview);
        ASSERT_TRUE(fitted);
        const double psnr = BitmapPsnr(preview.get(), fitted.get());
        RecordProperty("psnr_db", std::to_string(psnr));
        std::printf("preview against the full chain: %.1f dB (angle %.0f)\n", psnr,
                    settings.dAngle);
        // Filtering, rounding and clamping at different sizes rule out equal pixels, so closeness
        // is asked for. With a peak of 255, 30 dB is a root mean square error of about 8 levels.
        EXPECT_GE(psnr, 30.0) << settings.dAngle;
    }
}

TEST(AdjustPreviewRenderer, FailsWhereTheFullChainFails)
{
    const FreeImageBitmap photo = OmbrelicTest::MakePhotoLike(800, 600);
    const FreeImageBitmap fourBits(FreeImage_ConvertTo4Bits(photo.get()));
    const FreeImageBitmap palette(FreeImage_ColorQuantize(photo.get(), FIQ_WUQUANT));
    AdjustSettings rotate;
    rotate.bRotate = true;
    rotate.dAngle = 5.0;
    for (FIBITMAP* source : {fourBits.get(), palette.get()}) {
        AdjustPreviewRenderer renderer;
        ASSERT_TRUE(renderer.SetSource(source));
        const FreeImageBitmap full = LiteralPreviewChain(source, rotate);
        const FreeImageBitmap preview = renderer.Render(rotate);
        // The literal chain decides what is expected, so the test does not fix which formats can
        // be rotated; the renderer must succeed or fail along with it.
        EXPECT_EQ(static_cast<bool>(preview), static_cast<bool>(full));
        if (full) {
            EXPECT_EQ(FreeImage_GetBPP(preview.get()), FreeImage_GetBPP(full.get()));
        }
        // Without rotation both work.
        EXPECT_TRUE(renderer.Render(AdjustSettings{}));
    }
}

TEST(AdjustPreviewRenderer, KeptGeometryGivesWhatAFreshRenderGives)
{
    const FreeImageBitmap photo = OmbrelicTest::MakePhotoLike(640, 480);
    AdjustPreviewRenderer renderer;
    ASSERT_TRUE(renderer.SetSource(photo.get()));
    AdjustSettings toneOnly = EveryStep();
    toneOnly.dGamma = 0.7;
    toneOnly.dBrightness = -30.0;
    AdjustSettings otherAngle = EveryStep(3.0);
    AdjustSettings unrotated = EveryStep();
    unrotated.bRotate = false;
    // The second entry changes only gamma and brightness, so flip and angle stay as they were. The
    // later ones change the angle, go back to it and drop the rotation; tones applied on top of
    // earlier tones or a rotation kept too long would show here.
    for (const AdjustSettings& settings :
         {EveryStep(), toneOnly, otherAngle, EveryStep(), unrotated, toneOnly}) {
        const FreeImageBitmap kept = renderer.Render(settings);
        // A new renderer has no earlier render to draw on, so its result is the reference.
        AdjustPreviewRenderer fresh;
        ASSERT_TRUE(fresh.SetSource(photo.get()));
        const FreeImageBitmap expected = fresh.Render(settings);
        EXPECT_TRUE(SamePixels(kept.get(), expected.get()));
    }
}

TEST(AdjustPreviewRenderer, PlainPreviewAndNoImage)
{
    const FreeImageBitmap source = LoadImageFile(Fixture("plain.jpg"));
    AdjustPreviewRenderer renderer;
    // Before any source is set, both kinds of render return null, and a null source is refused.
    EXPECT_FALSE(renderer.HasSource());
    EXPECT_FALSE(renderer.Render(EveryStep()));
    EXPECT_FALSE(renderer.RenderPlain(false));
    EXPECT_FALSE(renderer.SetSource(nullptr));

    ASSERT_TRUE(renderer.SetSource(source.get()));
    const FreeImageBitmap plain = renderer.RenderPlain(false);
    EXPECT_TRUE(SamePixels(plain.get(), source.get()));
    const FreeImageBitmap flipped = renderer.RenderPlain(true);
    // The expected flip is made on a separate copy, because FreeImage_FlipHorizontal works in
    // place and the source has to stay as it was loaded.
    const FreeImageBitmap expected = CopyWholeBitmap(source.get());
    FreeImage_FlipHorizontal(expected.get());
    EXPECT_TRUE(SamePixels(flipped.get(), expected.get()));
    // The preview copy is the renderer's own: the listed picture may go.
    EXPECT_NE(renderer.Source(), source.get());

    renderer.Clear();
    EXPECT_FALSE(renderer.HasSource());
    // Even neutral settings give nothing after Clear, so no kept result is handed out for a source
    // that is gone.
    EXPECT_FALSE(renderer.Render(AdjustSettings{}));
}
