/*
 * Checks the two helpers that make text for the picture list: one takes the file name out of a
 * path, the other builds the four column texts of a row.
 */
#include <gtest/gtest.h>

#include "model/ImageList.h"

using Ombrelic::_IMAGELIST;

TEST(ImageList, FileNameIsTheTextAfterTheLastSlash)
{
    // With no slash the whole path is the name, and a path that ends in a slash has an empty one.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/photos/trip.jpg", "trip.jpg"},
        {"/a/b.c/photo.jpeg", "photo.jpeg"},
        {"trip.jpg", "trip.jpg"},
        {"/photos/", ""},
        {"", ""},
        {"/사진/바다.png", "바다.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ombrelic::FileNameOfPath(c.path), c.name) << c.path;
}

TEST(ImageList, RowTextsNumberFromOneAndMarkTheMetadataFlag)
{
    _IMAGELIST withTags;
    withTags.strFileName = "trip.jpg";
    withTags.strFilePath = "/photos/trip.jpg";
    withTags.bMetaTag = 1;
    _IMAGELIST withoutTags;
    withoutTags.strFileName = "plain.png";
    withoutTags.strFilePath = "/photos/plain.png";
    withoutTags.bMetaTag = 0;

    // Row indexes count from zero while the shown number counts from one, so index 9 gives "10".
    const struct {
        int nRow;
        const _IMAGELIST* record;
        std::array<std::string, 4> texts;
    } cases[] = {
        {0, &withTags, {"1", "trip.jpg", "/photos/trip.jpg", "있음"}},
        {2, &withoutTags, {"3", "plain.png", "/photos/plain.png", "없음"}},
        {9, &withTags, {"10", "trip.jpg", "/photos/trip.jpg", "있음"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ombrelic::ImageListRowTexts(c.nRow, *c.record), c.texts) << "row " << c.nRow;
}
