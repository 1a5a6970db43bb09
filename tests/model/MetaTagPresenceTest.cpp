/*
 * Checks HasMetaTag from two sides: on fixture files read through LoadImageFile, and on blank
 * bitmaps that get one hand-made tag in one metadata model. The answer is compared as an int, 1 or
 * 0, and a null bitmap gives 0.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/LoadImageFile.h"
#include "model/MetaTagPresence.h"

using OmbrelicTest::Fixture;

TEST(MetaTagPresence, AnyTagInAnyOfTheTwelveModelsCounts)
{
    const struct {
        const char* fixture;
        int expected;
    } cases[] = {
        {"exif.jpg", 1}, {"gps.jpg", 1},     {"xmp.jpg", 1},   {"iptc.jpg", 1},  {"comment.jpg", 1},
        {"text.png", 1}, {"palette.png", 1}, {"plain.jpg", 0}, {"plain.png", 0},
    };
    for (const auto& c : cases) {
        const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture(c.fixture));
        ASSERT_TRUE(bitmap) << c.fixture;
        EXPECT_EQ(Ombrelic::HasMetaTag(bitmap.get()), c.expected) << c.fixture;
    }
}

TEST(MetaTagPresence, EachModelIsLookedAt)
{
    // One tag in one model at a time, on a bitmap that has no other metadata.
    for (int model = 0; model < Ombrelic::kMetadataModelCount; ++model) {
        Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(4, 4, 24));
        ASSERT_TRUE(bitmap);
        // A bare bitmap must answer 0 first, so the 1 expected below can come only from the tag
        // set in between.
        EXPECT_EQ(Ombrelic::HasMetaTag(bitmap.get()), 0);
        FITAG* tag = FreeImage_CreateTag();
        ASSERT_NE(tag, nullptr);
        const char value[] = "x";
        FreeImage_SetTagKey(tag, "Key");
        // FreeImage_SetTagValue copies by type, count and length, so these are set before it. Both
        // sizes are 2 for "x", since the terminating zero counts.
        FreeImage_SetTagType(tag, FIDT_ASCII);
        FreeImage_SetTagCount(tag, sizeof value);
        FreeImage_SetTagLength(tag, sizeof value);
        FreeImage_SetTagValue(tag, value);
        ASSERT_TRUE(FreeImage_SetMetadata(static_cast<FREE_IMAGE_MDMODEL>(model), bitmap.get(),
                                          "Key", tag));
        // FreeImage_SetMetadata stores its own copy, so this tag still belongs to the test.
        FreeImage_DeleteTag(tag);
        EXPECT_EQ(Ombrelic::HasMetaTag(bitmap.get()), 1) << "model " << model;
    }
    EXPECT_EQ(Ombrelic::HasMetaTag(nullptr), 0);
}
