#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "BitmapTraits.h"
#include "OrientedPicture.h"
#include "TestFiles.h"
#include "adjust/SplineRotation.h"
#include "model/LoadImageFile.h"

using namespace Ombrelic;
using OmbrelicTest::Depth;
using OmbrelicTest::Name;
using OmbrelicTest::SamePixels;
using OmbrelicTest::Traits;

namespace
{

// Noise over gradients, with a sharp-edged block: large spline coefficients and smooth runs.
FreeImageBitmap MakeSource(int width, int height, Depth depth, unsigned seed)
{
    FreeImageBitmap bitmap = OmbrelicTest::BitmapOfDepth(width, height, depth);
    const int bpp = static_cast<int>(FreeImage_GetBPP(bitmap.get()));
    if (depth == Depth::Palette) {
        BYTE alpha[3] = {0, 128, 255};
        FreeImage_SetTransparencyTable(bitmap.get(), alpha, 3);
    }
    std::mt19937 noise(seed);
    const int bytes = bpp / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bytes; ++c) {
                const bool block = x > width / 3 && x < width / 2 && y > height / 4;
                const int smooth = (x * 255 / std::max(1, width - 1) + c * 60 + y) % 256;
                const int value = block              ? 250
                                  : (y + c) % 3 == 0 ? static_cast<int>(noise() % 256)
                                                     : smooth;
                line[x * bytes + c] = static_cast<BYTE>(value);
            }
    }
    return bitmap;
}

FreeImageBitmap LibraryRotation(FIBITMAP* bitmap, double angle)
{
    return FreeImageBitmap(FreeImage_RotateEx(bitmap, angle, 0, 0, FreeImage_GetWidth(bitmap) * 0.5,
                                              FreeImage_GetHeight(bitmap) * 0.5, FALSE));
}

} // namespace

// Every sample within one level of the library's rotation, over sizes from one pixel to a few
// hundred, odd and even, angles from none to beyond a half turn, and every depth it takes; the
// palette, resolution and the rest come out as the library's too.
TEST(SplineRotation, MatchesTheLibraryWithinOneLevel)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}, {4, 4}, {37, 23}, {64, 48}, {301, 203}};
    const double angles[] = {0.0, 1e-4, 15.0, -15.0, 90.0, 180.0, 7.3, -123.45, 33.0};
    unsigned seed = 1;
    for (const Depth depth : {Depth::Grey, Depth::Palette, Depth::Rgb, Depth::Rgba})
        for (const auto& size : sizes) {
            const FreeImageBitmap source = MakeSource(size.width, size.height, depth, ++seed);
            ASSERT_TRUE(source);
            for (const double angle : angles) {
                const std::string what =
                    std::string(Name(depth)) + " " + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + " at " + std::to_string(angle);
                const FreeImageBitmap library = LibraryRotation(source.get(), angle);
                RotationRequest request;
                request.dAngle = angle;
                const FreeImageBitmap ours = SplineRotateAboutCentre(source.get(), request);
                ASSERT_TRUE(library) << what;
                ASSERT_TRUE(ours) << what;
                ASSERT_EQ(Traits(ours.get()), Traits(library.get())) << what;
                EXPECT_LE(OmbrelicTest::LargestSampleDifference(ours.get(), library.get()), 1)
                    << what;
                if (FreeImage_GetColorsUsed(ours.get()) != 0) {
                    EXPECT_EQ(std::memcmp(FreeImage_GetPalette(ours.get()),
                                          FreeImage_GetPalette(library.get()),
                                          256 * sizeof(RGBQUAD)),
                              0)
                        << what;
                }
            }
        }
}

// A photo with metadata and an ICC profile: the tags of every model are copied, the profile is
// not, as by the library; without metadata asked for, no tag at all.
TEST(SplineRotation, CarriesTheMetadataAsTheLibraryDoes)
{
    const FreeImageBitmap source = LoadImageFile(OmbrelicTest::Fixture("exif.jpg"));
    ASSERT_TRUE(source);
    BYTE profile[32] = {1, 2, 3};
    FreeImage_CreateICCProfile(source.get(), profile, sizeof profile);
    RGBQUAD background{10, 20, 30, 0};
    FreeImage_SetBackgroundColor(source.get(), &background);
    const FreeImageBitmap library = LibraryRotation(source.get(), -15.0);
    RotationRequest request;
    request.dAngle = -15.0;
    const FreeImageBitmap ours = SplineRotateAboutCentre(source.get(), request);
    ASSERT_TRUE(ours);
    EXPECT_EQ(Traits(ours.get()), Traits(library.get()));
    EXPECT_GT(OmbrelicTest::TagCountInAllModels(ours.get()), 0u);
    EXPECT_TRUE(SamePixels(ours.get(), library.get()));
    // Tag by tag, the same keys and values.
    FITAG* tag = nullptr;
    FIMETADATA* find = FreeImage_FindFirstMetadata(FIMD_EXIF_MAIN, library.get(), &tag);
    ASSERT_NE(find, nullptr);
    do {
        FITAG* copied = nullptr;
        ASSERT_TRUE(
            FreeImage_GetMetadata(FIMD_EXIF_MAIN, ours.get(), FreeImage_GetTagKey(tag), &copied))
            << FreeImage_GetTagKey(tag);
        ASSERT_EQ(FreeImage_GetTagLength(copied), FreeImage_GetTagLength(tag));
        EXPECT_EQ(std::memcmp(FreeImage_GetTagValue(copied), FreeImage_GetTagValue(tag),
                              FreeImage_GetTagLength(tag)),
                  0);
    } while (FreeImage_FindNextMetadata(find, &tag));
    FreeImage_FindCloseMetadata(find);

    request.bMetadata = false;
    const FreeImageBitmap bare = SplineRotateAboutCentre(source.get(), request);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(bare.get()), 0u);
    EXPECT_TRUE(SamePixels(bare.get(), library.get()));
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(bare.get()), FreeImage_GetDotsPerMeterX(source.get()));
}

// Reading the source mirrored is the flip before the rotation; one thread or many, with or
// without a scratch, the bytes are the same; the source is never changed.
TEST(SplineRotation, MirroredThreadedAndScratchRunsGiveTheSameBytes)
{
    RotationScratch scratch;
    for (const Depth depth : {Depth::Grey, Depth::Rgb, Depth::Rgba}) {
        const FreeImageBitmap source = MakeSource(300, 211, depth, 5);
        const FreeImageBitmap before(FreeImage_Clone(source.get()));
        const FreeImageBitmap flipped(FreeImage_Clone(source.get()));
        ASSERT_TRUE(FreeImage_FlipHorizontal(flipped.get()));
        RotationRequest request;
        request.dAngle = 11.0;
        request.nThreads = 1;
        const FreeImageBitmap plain = SplineRotateAboutCentre(flipped.get(), request);
        ASSERT_TRUE(plain) << Name(depth);
        request.bMirrored = true;
        for (const unsigned threads : {1u, 3u, 0u}) {
            request.nThreads = threads;
            const FreeImageBitmap mirrored = SplineRotateAboutCentre(source.get(), request);
            EXPECT_TRUE(SamePixels(mirrored.get(), plain.get())) << Name(depth) << threads;
            FreeImageBitmap scratched = SplineRotateAboutCentre(source.get(), request, &scratch);
            EXPECT_TRUE(SamePixels(scratched.get(), plain.get())) << Name(depth) << threads;
            scratch.Recycle(std::move(scratched));
        }
        EXPECT_TRUE(SamePixels(source.get(), before.get())) << Name(depth);
    }
}

// A bitmap handed back is written into by the next rotation of its size and depth, and comes out
// as a fresh one would: whatever it carried (changed palette, tags, profile, background,
// transparency) is gone. One of another size is not used.
TEST(SplineRotation, RecycledBitmapIsReusedAndComesOutAsAFreshOne)
{
    for (const Depth depth : {Depth::Palette, Depth::Rgb, Depth::Rgba}) {
        const FreeImageBitmap source = LoadImageFile(OmbrelicTest::Fixture("exif.jpg"));
        ASSERT_TRUE(source);
        const FreeImageBitmap picture = MakeSource(64, 48, depth, 9);
        FreeImage_CloneMetadata(picture.get(), source.get());
        RotationRequest request;
        request.dAngle = -7.0;
        const FreeImageBitmap fresh = SplineRotateAboutCentre(picture.get(), request);
        ASSERT_TRUE(fresh);

        RotationScratch scratch;
        FreeImageBitmap used = SplineRotateAboutCentre(picture.get(), request, &scratch);
        ASSERT_TRUE(used);
        FreeImage_Invert(used.get());
        if (FreeImage_GetBPP(used.get()) == 8) {
            FreeImage_GetPalette(used.get())[3] = RGBQUAD{1, 2, 3, 0};
            BYTE alpha[2] = {0, 9};
            FreeImage_SetTransparencyTable(used.get(), alpha, 2);
        }
        BYTE profile[8] = {4};
        FreeImage_CreateICCProfile(used.get(), profile, sizeof profile);
        RGBQUAD background{1, 1, 1, 0};
        FreeImage_SetBackgroundColor(used.get(), &background);
        FIBITMAP* const kept = used.get();
        scratch.Recycle(std::move(used));

        RotationRequest other = request;
        other.bMetadata = false;
        const FreeImageBitmap smaller =
            SplineRotateAboutCentre(MakeSource(20, 48, depth, 9).get(), other, &scratch);
        EXPECT_NE(smaller.get(), kept) << Name(depth);
        const FreeImageBitmap again = SplineRotateAboutCentre(picture.get(), request, &scratch);
        EXPECT_EQ(again.get(), kept) << Name(depth);
        EXPECT_TRUE(SamePixels(again.get(), fresh.get())) << Name(depth);
        EXPECT_EQ(Traits(again.get()), Traits(fresh.get())) << Name(depth);
    }
}

TEST(SplineRotation, TakesOnlyEightTwentyFourAndThirtyTwoBitBitmaps)
{
    RotationRequest request;
    request.dAngle = 5.0;
    EXPECT_FALSE(SplineRotateAboutCentre(nullptr, request));
    for (const int bpp : {1, 4, 16}) {
        const FreeImageBitmap bitmap(FreeImage_Allocate(8, 8, bpp));
        EXPECT_FALSE(CanSplineRotate(bitmap.get())) << bpp;
        EXPECT_FALSE(SplineRotateAboutCentre(bitmap.get(), request)) << bpp;
    }
    const FreeImageBitmap wide(FreeImage_AllocateT(FIT_UINT16, 8, 8));
    EXPECT_FALSE(CanSplineRotate(wide.get()));
    const FreeImageBitmap rgb(FreeImage_Allocate(8, 8, 24));
    EXPECT_TRUE(CanSplineRotate(rgb.get()));
    request.dAngle = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(SplineRotateAboutCentre(rgb.get(), request));
}
