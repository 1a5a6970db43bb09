/*
 * Checks which metadata tags of an image become rows of key and value, and in what order. The
 * fixtures are loaded through LoadImageFile and their rows compared with FreeImage's own tag
 * counts and with known texts. A helper joins the main-image rows and the EXIF rows, in that
 * order, and another finds a row by its key. The last test adds broken tags to a loaded bitmap in
 * memory to show that they yield no rows.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "imageio/MetaTagList.h"
#include "model/LoadImageFile.h"

using Ombrelic::ListMetaTags;
using Ombrelic::MetaTagRow;
using OmbrelicTest::Fixture;

namespace
{

// The rows the tag list shows for an image: model 1, then model 2.
std::vector<MetaTagRow> TagListRows(const char* fixture)
{
    // The bitmap is freed when this function returns, so the rows must not point into it.
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture(fixture));
    // A failed load is reported but does not stop the function; the null bitmap then gives no
    // rows.
    EXPECT_TRUE(bitmap) << fixture;
    std::vector<MetaTagRow> rows = ListMetaTags(bitmap.get(), FIMD_EXIF_MAIN);
    for (MetaTagRow& row : ListMetaTags(bitmap.get(), FIMD_EXIF_EXIF))
        rows.push_back(std::move(row));
    return rows;
}

std::size_t RowOf(const std::vector<MetaTagRow>& rows, const std::string& key)
{
    // The first match wins. A missing key gives rows.size(), which is no valid index, so callers
    // check the result against the size before they use it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].strKey == key)
            return i;
    }
    return rows.size();
}

} // namespace

TEST(MetaTagList, CameraJpegListsMainImageTagsBeforeExifTagsWithFreeImagesTexts)
{
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture("exif.jpg"));
    ASSERT_TRUE(bitmap);
    // These counts equal the row counts only because each tag in this fixture has a key and a
    // value; tags lacking either are skipped.
    const std::size_t mainCount = FreeImage_GetMetadataCount(FIMD_EXIF_MAIN, bitmap.get());
    const std::size_t exifCount = FreeImage_GetMetadataCount(FIMD_EXIF_EXIF, bitmap.get());
    ASSERT_GT(mainCount, 0u);
    ASSERT_GT(exifCount, 0u);

    const std::vector<MetaTagRow> rows = TagListRows("exif.jpg");
    ASSERT_EQ(rows.size(), mainCount + exifCount);
    const struct {
        const char* key;
        const char* value;
        bool mainImage; // IFD0, else the EXIF sub-IFD
    } expected[] = {
        {"Make", "Ombrelic", true},
        {"Model", "Test Cam", true},
        {"Orientation", "top, left side", true},
        {"ExposureTime", "1/125 sec", false},
        {"FNumber", "F2.8", false},
    };
    for (const auto& e : expected) {
        const std::size_t row = RowOf(rows, e.key);
        ASSERT_LT(row, rows.size()) << e.key;
        EXPECT_EQ(rows[row].strValue, e.value) << e.key;
        // Main-image rows fill the indexes 0 to mainCount - 1, so the index alone tells which
        // model a row came from.
        EXPECT_EQ(row < mainCount, e.mainImage) << e.key;
    }
}

TEST(MetaTagList, MetadataOutsideTheTwoExifModelsListsNoRows)
{
    // These files may well hold metadata, but of other models, such as GPS or comments, which the
    // helper does not ask for.
    for (const char* fixture :
         {"gps.jpg", "xmp.jpg", "iptc.jpg", "comment.jpg", "text.png", "plain.png", "plain.jpg"}) {
        EXPECT_TRUE(TagListRows(fixture).empty()) << fixture;
    }
}

TEST(MetaTagList, OtherModelsCanBeListedToo)
{
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture("gps.jpg"));
    ASSERT_TRUE(bitmap);
    const std::vector<MetaTagRow> rows = ListMetaTags(bitmap.get(), FIMD_EXIF_GPS);
    EXPECT_EQ(rows.size(), FreeImage_GetMetadataCount(FIMD_EXIF_GPS, bitmap.get()));
    const std::size_t row = RowOf(rows, "GPSLatitudeRef");
    ASSERT_LT(row, rows.size());
    EXPECT_EQ(rows[row].strValue, "N");
    EXPECT_TRUE(ListMetaTags(nullptr, FIMD_EXIF_MAIN).empty());
}

TEST(MetaTagList, TagsWithoutKeyOrValueAreSkipped)
{
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture("exif.jpg"));
    ASSERT_TRUE(bitmap);
    const std::size_t before = ListMetaTags(bitmap.get(), FIMD_EXIF_MAIN).size();
    ASSERT_GT(before, 0u);

    // What a damaged file can leave behind: a tag with a key but nothing in it, and one with a
    // value stored under an empty key.
    const char text[] = "x";
    // The second row stores "x" with its terminator, so count and length are both 2. The first has
    // length 0 and gets no value at all.
    const struct {
        const char* key;
        FREE_IMAGE_MDTYPE type;
        DWORD count;
        DWORD length;
    } broken[] = {{"Empty", FIDT_RATIONAL, 0, 0}, {"", FIDT_ASCII, sizeof text, sizeof text}};
    for (const auto& b : broken) {
        FITAG* tag = FreeImage_CreateTag();
        FreeImage_SetTagKey(tag, b.key);
        FreeImage_SetTagType(tag, b.type);
        FreeImage_SetTagID(tag, 0x829a);
        FreeImage_SetTagCount(tag, b.count);
        FreeImage_SetTagLength(tag, b.length);
        // The value comes last because FreeImage uses the type, count and length set above to copy
        // it.
        if (b.length != 0)
            FreeImage_SetTagValue(tag, text);
        EXPECT_TRUE(FreeImage_SetMetadata(FIMD_EXIF_MAIN, bitmap.get(), b.key, tag)) << b.key;
        // FreeImage_SetMetadata stores a copy of the tag, so this one still has to be deleted
        // here.
        FreeImage_DeleteTag(tag);
    }

    const std::vector<MetaTagRow> rows = ListMetaTags(bitmap.get(), FIMD_EXIF_MAIN);
    // The two added tags leave the row count as it was, and neither key is found.
    EXPECT_EQ(rows.size(), before);
    for (const auto& b : broken)
        EXPECT_EQ(RowOf(rows, b.key), rows.size()) << b.key;
}
