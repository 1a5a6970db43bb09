/*
 * Checks, row by row from two tables, how a path is split into its parts and how the name of a
 * cleaned copy is built from such parts. None of the listed paths is created, so the expected
 * results must follow from the text alone. The source's title and extension go into the copy's
 * name, while its folder gives way to the save folder.
 */
#include <gtest/gtest.h>

#include "imageio/CFileNameParts.h"
#include "imageio/MakeClearFileName.h"

using Ombrelic::CFileNameParts;

TEST(CFileNameParts, SplitsPathsIntoDriveFolderTitleAndExtension)
{
    // The extension starts at the last dot of the last path component and keeps that dot, so
    // "a..b" gives "a." and ".b". A name whose only dot comes first, such as ".hidden", is all
    // title. The drive is empty in every row.
    const struct {
        const char* path;
        const char* drive;
        const char* folder;
        const char* title;
        const char* extension;
    } cases[] = {
        {"/photos/trip.beach.jpg", "", "/photos/", "trip.beach", ".jpg"},
        {"/photos/.hidden", "", "/photos/", ".hidden", ""},
        {"/a/b.c/photo.jpeg", "", "/a/b.c/", "photo", ".jpeg"},
        {"/x/noext", "", "/x/", "noext", ""},
        {"/a/b.c/noext", "", "/a/b.c/", "noext", ""}, // a dot in a folder is no extension
        {"/p/a.", "", "/p/", "a", "."},
        {"/p/a..b", "", "/p/", "a.", ".b"},
        {"/p/", "", "/p/", "", ""},
        {"/사진/바다.png", "", "/사진/", "바다", ".png"},
        {" \t/p/x.png \r\n", "", "/p/", "x", ".png"}, // blanks around the path are dropped
        // Bare, relative and dotted names as a shell passes them.
        {"noext", "", "", "noext", ""},
        {"trip.jpg", "", "", "trip", ".jpg"},
        {"  trip.jpg ", "", "", "trip", ".jpg"},
        {".hidden", "", "", ".hidden", ""},
        {"./trip.jpg", "", "./", "trip", ".jpg"},
        {"../up/trip.jpg", "", "../up/", "trip", ".jpg"},
        {"", "", "", "", ""},
        {" \t ", "", "", "", ""},
    };
    for (const auto& c : cases) {
        const CFileNameParts parts(c.path);
        EXPECT_EQ(parts.Drive(), c.drive) << '"' << c.path << '"';
        EXPECT_EQ(parts.Folder(), c.folder) << '"' << c.path << '"';
        EXPECT_EQ(parts.Title(), c.title) << '"' << c.path << '"';
        EXPECT_EQ(parts.Extension(), c.extension) << '"' << c.path << '"';
    }
}

TEST(MakeClearFileName, JoinsSaveFolderTitleClearAndExtension)
{
    // The name is save folder, "/", title, "_Clear", extension. An empty save folder therefore
    // yields "/trip_Clear.jpg", a file in the root folder.
    const struct {
        const char* saveFolder;
        const char* source;
        const char* expected;
    } cases[] = {
        {"/out", "/photos/trip.jpg", "/out/trip_Clear.jpg"},
        {"/out", "/photos/trip.beach.jpg", "/out/trip.beach_Clear.jpg"},
        {"/out", "/a/b.c/photo.jpeg", "/out/photo_Clear.jpeg"},
        {"/out", "/x/noext", "/out/noext_Clear"},
        {"/out", "/photos/.hidden", "/out/.hidden_Clear"},
        {"/out/", "/photos/trip.jpg", "/out//trip_Clear.jpg"}, // texts joined as they are
        {"", "/photos/trip.jpg", "/trip_Clear.jpg"},
        {"/out", "noext", "/out/noext_Clear"},
        {"/out", "trip.jpg", "/out/trip_Clear.jpg"}, // a bare name, as `clean *.jpg` passes it
        {"/out", "../trip.jpg", "/out/trip_Clear.jpg"},
        {"/저장", "/사진/바다.png", "/저장/바다_Clear.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ombrelic::MakeClearFileName(c.saveFolder, c.source), c.expected) << c.source;
}
