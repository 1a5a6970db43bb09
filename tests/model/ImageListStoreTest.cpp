#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "model/ImageListStore.h"

using Ombrelic::ImageListStore;
using OmbrelicTest::Fixture;

// Bitmaps that the store loads and forgets to unload fail the sanitizer build's leak check, so
// each test here also checks that every path unloads what it loaded.

namespace
{

void Add(ImageListStore& store, const char* fixture)
{
    ASSERT_TRUE(store.AddImageFile(fixture, Fixture(fixture))) << fixture;
}

// A 24-bit PNG of its own pattern.
void WritePng(const std::string& path, int width, int height, int seed)
{
    const Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24));
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width * 3; ++x)
            line[x] = static_cast<BYTE>(x * 7 + y * 13 + seed * 31);
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, bitmap.get(), path.c_str(), 0));
}

} // namespace

TEST(ImageListStore, AddFillsTheRecordFromTheFile)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    Add(store, "exif.jpg");
    Add(store, "plain.png");
    Add(store, "gps.jpg");
    ASSERT_EQ(store.GetCount(), 3);

    const struct {
        const char* name;
        int bMetaTag;
    } expected[] = {{"exif.jpg", 1}, {"plain.png", 0}, {"gps.jpg", 1}};
    for (int i = 0; i < 3; ++i) {
        const Ombrelic::_IMAGELIST& record = store.GetAt(i);
        EXPECT_TRUE(store.Picture(record));
        EXPECT_EQ(record.strFileName, expected[i].name);
        EXPECT_EQ(record.strFilePath, Fixture(expected[i].name));
        EXPECT_EQ(record.bMetaTag, expected[i].bMetaTag);
    }
    EXPECT_EQ(&store.Records().GetAt(1), &store.GetAt(1));
}

TEST(ImageListStore, FileThatCannotBeLoadedIsNotAddedAndLaterFilesStillAre)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    Add(store, "exif.jpg");
    EXPECT_FALSE(store.AddImageFile("notimage.jpg", Fixture("notimage.jpg")));
    EXPECT_FALSE(store.AddImageFile("truncated.jpg", Fixture("truncated.jpg")));
    EXPECT_EQ(store.GetCount(), 1);
    Add(store, "plain.png");
    EXPECT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.GetAt(1).strFileName, "plain.png");
}

TEST(ImageListStore, SameFileTwiceGivesTwoRecordsThatShareTheDecodedPicture)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    Add(store, "exif.jpg");
    Add(store, "exif.jpg");
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.Picture(store.GetAt(0)), store.Picture(store.GetAt(1)));
}

// Pictures are decoded again once they left the cache, to the same pixels; a file whose pixels
// can no longer be decoded (it went away, or was overwritten with broken bytes) gives none, and
// its record stays as it was listed.
TEST(ImageListStore, PicturesAreDecodedAgainAfterTheyLeftTheCache)
{
    OmbrelicTest::TempDir temp;
    const std::string gone = temp.file("gone.jpg");
    const std::string broken = temp.file("broken.png");
    std::filesystem::copy_file(Fixture("exif.jpg"), gone);
    std::filesystem::copy_file(Fixture("plain.png"), broken);
    // A cache with room for no picture: every Picture decodes.
    ImageListStore store(OmbrelicTest::TestDecoder(), 0);
    Add(store, "gps.jpg");
    ASSERT_TRUE(store.AddImageFile("gone.jpg", gone));
    ASSERT_TRUE(store.AddImageFile("broken.png", broken));
    EXPECT_EQ(store.Pictures().Count(), 0u);

    const Ombrelic::SharedPicture first = store.Picture(store.GetAt(0));
    const Ombrelic::SharedPicture again = store.Picture(store.GetAt(0));
    ASSERT_TRUE(first && again);
    EXPECT_NE(first, again);
    EXPECT_TRUE(OmbrelicTest::SamePixels(first->get(), again->get()));

    std::filesystem::remove(gone);
    OmbrelicTest::WriteBytes(broken, std::string("\x89PNG\r\n\x1a\n", 8) + "broken");
    EXPECT_FALSE(store.Picture(store.GetAt(1)));
    EXPECT_FALSE(store.Picture(store.GetAt(2)));
    EXPECT_EQ(store.GetAt(1).bMetaTag, 1);
    EXPECT_FALSE(store.GetAt(1).exifRows.empty());
}

TEST(ImageListStore, RemoveAtKeepsTheOthersInOrder)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    for (const char* name : {"exif.jpg", "plain.png", "gps.jpg"})
        Add(store, name);
    EXPECT_TRUE(store.RemoveAt(1));
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.GetAt(0).strFileName, "exif.jpg");
    EXPECT_EQ(store.GetAt(1).strFileName, "gps.jpg");

    for (int index : {2, -1})
        EXPECT_FALSE(store.RemoveAt(index)) << index;
    EXPECT_EQ(store.GetCount(), 2);

    EXPECT_TRUE(store.RemoveAt(0));
    EXPECT_TRUE(store.RemoveAt(0));
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_FALSE(store.RemoveAt(0));
}

TEST(ImageListStore, RemoveAllEmptiesAndTheStoreStaysUsable)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    store.RemoveAll();
    for (const char* name : {"exif.jpg", "plain.png"})
        Add(store, name);
    store.RemoveAll();
    EXPECT_TRUE(store.IsEmpty());
    Add(store, "text.png");
    EXPECT_EQ(store.GetCount(), 1);
}

// A long list holds the records' texts and the bounded cache, not every picture: listing keeps no
// picture decoded, and showing them all keeps at most the cache's bound.
TEST(ImageListStore, ALongListKeepsOnlyTheBoundedCacheDecoded)
{
    OmbrelicTest::TempDir temp;
    std::vector<std::string> paths;
    for (int i = 0; i < 24; ++i) {
        paths.push_back(temp.file("p" + std::to_string(i) + ".png"));
        WritePng(paths.back(), 400, 300, i);
    }
    const std::uint64_t oneBitmap = 400 * 300 * 3;
    ImageListStore store(OmbrelicTest::TestDecoder(), 3 * oneBitmap + oneBitmap / 2);
    const std::vector<bool> added = store.AddImageFiles(paths);
    EXPECT_EQ(std::count(added.begin(), added.end(), true), 24);
    // Listing decodes nothing the store keeps.
    EXPECT_EQ(store.Pictures().Count(), 0u);
    // Every record still gives its picture; the last three stay decoded.
    for (std::int32_t i = 0; i < store.GetCount(); ++i)
        EXPECT_TRUE(store.Picture(store.GetAt(i))) << i;
    EXPECT_EQ(store.Pictures().Count(), 3u);
    EXPECT_LE(store.Pictures().Bytes(), 3 * oneBitmap + oneBitmap / 2);
    store.RemoveAll();
    EXPECT_EQ(store.Pictures().Bytes(), 0u);
}

// The preview of a large JPEG is decoded at the smallest scale that still fills the box; a PNG,
// and a picture whose whole decode is in the cache, come whole.
TEST(ImageListStore, PreviewsAreDecodedAtTheScaleThatFillsTheBox)
{
    OmbrelicTest::TempDir temp;
    const std::string jpeg = temp.file("large.jpg");
    {
        const Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(1600, 1200, 24));
        ASSERT_TRUE(FreeImage_Save(FIF_JPEG, bitmap.get(), jpeg.c_str(), 0));
    }
    const std::string png = temp.file("large.png");
    WritePng(png, 1600, 1200, 1);
    ImageListStore store(OmbrelicTest::TestDecoder(), 0);
    ASSERT_TRUE(store.AddImageFile("large.jpg", jpeg));
    ASSERT_TRUE(store.AddImageFile("large.png", png));

    const struct {
        int record;
        unsigned side;
        unsigned width;
    } cases[] = {{0, 300, 400}, {0, 200, 200}, {0, 401, 800}, {0, 900, 1600}, {1, 300, 1600}};
    for (const auto& c : cases) {
        const Ombrelic::SharedPicture preview = store.PreviewPicture(store.GetAt(c.record), c.side);
        ASSERT_TRUE(preview) << c.side;
        EXPECT_EQ(FreeImage_GetWidth(preview->get()), c.width) << c.record << " " << c.side;
    }

    ImageListStore cached(OmbrelicTest::TestDecoder());
    ASSERT_TRUE(cached.AddImageFile("large.jpg", jpeg));
    ASSERT_TRUE(cached.Picture(cached.GetAt(0)));
    EXPECT_EQ(FreeImage_GetWidth(cached.PreviewPicture(cached.GetAt(0), 300)->get()), 1600u);
}

TEST(ImageListStore, DestroyingTheStoreUnloadsEverythingStillListed)
{
    auto store = std::make_unique<ImageListStore>(OmbrelicTest::TestDecoder());
    for (const char* name : {"exif.jpg", "plain.png", "palette.png"})
        Add(*store, name);
    store.reset(); // the leak check fails the run if a bitmap outlived its store
    SUCCEED();
}
