#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ImageList.h"
#include "model/PictureAhead.h"
#include "model/PictureCache.h"

using Ombrelic::PictureAhead;
using Ombrelic::PictureCache;
using Ombrelic::SharedPicture;

namespace
{

// A 24-bit picture of this width and height 1, and the bytes FreeImage counts for it.
SharedPicture Picture(int width)
{
    return std::make_shared<const Ombrelic::FreeImageBitmap>(FreeImage_Allocate(width, 1, 24));
}

std::uint64_t BytesOf(const SharedPicture& picture)
{
    return FreeImage_GetMemorySize(picture->get());
}

} // namespace

// The least recently used picture goes first; a picture found again counts as used.
TEST(PictureCache, KeepsTheMostRecentlyUsedWithinItsBound)
{
    const SharedPicture a = Picture(1000), b = Picture(1000), c = Picture(1000);
    PictureCache cache(BytesOf(a) * 2);
    cache.Keep("a", a);
    cache.Keep("b", b);
    EXPECT_EQ(cache.Find("a"), a); // a is now more recent than b
    cache.Keep("c", c);
    EXPECT_EQ(cache.Find("b"), nullptr);
    EXPECT_EQ(cache.Find("a"), a);
    EXPECT_EQ(cache.Find("c"), c);
    EXPECT_EQ(cache.Bytes(), BytesOf(a) * 2);

    // Kept again under the same path: replaced, not counted twice.
    const SharedPicture a2 = Picture(1000);
    cache.Keep("a", a2);
    EXPECT_EQ(cache.Find("a"), a2);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Bytes(), BytesOf(a) * 2);
}

TEST(PictureCache, APictureLargerThanTheBoundIsNotKeptAndEvictedPicturesStayWithTheirHolders)
{
    const SharedPicture small = Picture(100), large = Picture(5000);
    PictureCache cache(BytesOf(small) * 3);
    cache.Keep("small", small);
    cache.Keep("large", large);
    EXPECT_EQ(cache.Find("large"), nullptr);
    EXPECT_EQ(cache.Find("small"), small);

    SharedPicture held = cache.Find("small");
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
    ASSERT_TRUE(held && *held);
    EXPECT_EQ(FreeImage_GetWidth(held->get()), 100u); // still loaded for its holder
}

// Each record's picture is given in turn, the next one decoded ahead; a record asked out of turn
// is decoded then, and a picture that cannot be decoded is given as null, once.
TEST(PictureAhead, GivesEachPictureOnceAndDecodesTheNextAhead)
{
    std::vector<Ombrelic::_IMAGELIST> records(4);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].strFilePath = "p" + std::to_string(i);
    std::atomic<int> decodes[4] = {};
    auto source = [&](const Ombrelic::_IMAGELIST& record) -> SharedPicture {
        const int i = record.strFilePath[1] - '0';
        ++decodes[i];
        return i == 2 ? nullptr : Picture(10 + i);
    };
    {
        PictureAhead ahead(source);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const SharedPicture picture =
                ahead.Take(records[i], i + 1 < records.size() ? &records[i + 1] : nullptr);
            if (i == 2) {
                EXPECT_FALSE(picture);
                continue;
            }
            ASSERT_TRUE(picture) << i;
            EXPECT_EQ(FreeImage_GetWidth(picture->get()), 10 + i);
        }
        // Out of turn: the picture decoded ahead is not this one.
        EXPECT_TRUE(ahead.Take(records[0], &records[3]));
        EXPECT_TRUE(ahead.Take(records[1], nullptr));
    }
    EXPECT_EQ(decodes[0].load(), 2);
    EXPECT_EQ(decodes[1].load(), 2);
    EXPECT_EQ(decodes[2].load(), 1);
    EXPECT_EQ(decodes[3].load(), 2); // decoded ahead a second time, then not taken
}
