#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "TestDecoder.h"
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
        EXPECT_NE(record.pDib, nullptr);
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

TEST(ImageListStore, SameFileTwiceGivesTwoRecordsWithTheirOwnBitmaps)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    Add(store, "exif.jpg");
    Add(store, "exif.jpg");
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_NE(store.GetAt(0).pDib, store.GetAt(1).pDib);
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

TEST(ImageListStore, DestroyingTheStoreUnloadsEverythingStillListed)
{
    auto store = std::make_unique<ImageListStore>(OmbrelicTest::TestDecoder());
    for (const char* name : {"exif.jpg", "plain.png", "palette.png"})
        Add(*store, name);
    store.reset(); // the leak check fails the run if a bitmap outlived its store
    SUCCEED();
}
