/*
 * Checks the two ways of removing metadata from a bitmap: StripMetadata makes a new bitmap and
 * leaves its source alone, while StripMetadataInPlace takes the source over and hands the same
 * bitmap back. Both must leave no tags, and both give null when there is no bitmap or no pixels.
 * The two are tied together by encoding their results and comparing the bytes.
 */
#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "OrientedPicture.h"
#include "TestFiles.h"
#include "imageio/StripMetadata.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

using OmbrelicTest::Fixture;

TEST(StripMetadata, CopyKeepsThePixelsAndLosesEveryModelWhileTheSourceKeepsItsTags)
{
    for (const char* fixture : {"exif.jpg", "gps.jpg", "xmp.jpg", "iptc.jpg", "comment.jpg",
                                "text.png", "palette.png", "plain.png"}) {
        const Ombrelic::FreeImageBitmap source = Ombrelic::LoadImageFile(Fixture(fixture));
        ASSERT_TRUE(source) << fixture;
        // Taken before the copy is made, to show at the end that stripping did not touch the
        // source.
        const unsigned sourceTags = OmbrelicTest::TagCountInAllModels(source.get());

        const Ombrelic::FreeImageBitmap copy = Ombrelic::StripMetadata(source.get());
        ASSERT_TRUE(copy) << fixture;
        EXPECT_NE(copy.get(), source.get());
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(copy.get()), 0u) << fixture;
        EXPECT_EQ(Ombrelic::HasMetaTag(copy.get()), 0) << fixture;
        EXPECT_TRUE(OmbrelicTest::SamePixels(copy.get(), source.get())) << fixture;
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(source.get()), sourceTags) << fixture;
    }
}

TEST(StripMetadata, NothingToCopyGivesNull)
{
    EXPECT_FALSE(Ombrelic::StripMetadata(nullptr));
    // A bitmap read for its header only has no pixels to copy.
    const Ombrelic::FreeImageBitmap header(
        FreeImage_Load(FIF_PNG, Fixture("text.png").c_str(), FIF_LOAD_NOPIXELS));
    ASSERT_TRUE(header);
    // The bitmap itself is not null, so a null check alone would let it through.
    EXPECT_FALSE(Ombrelic::StripMetadata(header.get()));
}

// Emptied where it is, a picture gives the file a stripped copy of it gives, in either format.
TEST(StripMetadata, InPlaceGivesTheCopysFile)
{
    for (const char* fixture :
         {"exif.jpg", "gps.jpg", "xmp.jpg", "iptc.jpg", "comment.jpg", "text.png", "palette.png"}) {
        Ombrelic::FreeImageBitmap source = Ombrelic::LoadImageFile(Fixture(fixture));
        ASSERT_TRUE(source) << fixture;
        const FREE_IMAGE_FORMAT format =
            std::string_view(fixture).ends_with(".png") ? FIF_PNG : FIF_JPEG;
        // The copy has to be made and encoded first, because the call in place takes the source
        // away.
        const Ombrelic::FreeImageBitmap copy = Ombrelic::StripMetadata(source.get());
        const std::string copyFile = OmbrelicTest::EncodedPicture(copy.get(), format);
        // Noted before the move, after which source no longer holds the bitmap. The same pointer
        // coming back shows that no second bitmap was made.
        FIBITMAP* const picture = source.get();
        const Ombrelic::FreeImageBitmap emptied = Ombrelic::StripMetadataInPlace(std::move(source));
        ASSERT_EQ(emptied.get(), picture) << fixture;
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(emptied.get()), 0u) << fixture;
        // FreeImage keeps the thumbnail apart from the metadata models, so the tag count would not
        // notice one left behind.
        EXPECT_EQ(FreeImage_GetThumbnail(emptied.get()), nullptr) << fixture;
        // Two failed encodings would both be empty and compare as equal.
        ASSERT_FALSE(copyFile.empty()) << fixture;
        EXPECT_EQ(OmbrelicTest::EncodedPicture(emptied.get(), format), copyFile) << fixture;
    }
    EXPECT_FALSE(Ombrelic::StripMetadataInPlace(nullptr));
    EXPECT_FALSE(Ombrelic::StripMetadataInPlace(Ombrelic::FreeImageBitmap(
        FreeImage_Load(FIF_PNG, Fixture("text.png").c_str(), FIF_LOAD_NOPIXELS))));
}
