/*
 * Saves a loaded fixture through SaveBitmapFile into a temporary folder, then lists that folder.
 * Comparing the full set of names is what shows that no working file stays behind, after a success
 * as well as after a failure.
 */
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/LoadImageFile.h"
#include "model/SaveBitmapFile.h"

using Ombrelic::SaveBitmapFile;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

TEST(SaveBitmapFile, WritesTheFileUnderItsNameAndNothingElse)
{
    TempDir dir;
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture("plain.png"));
    ASSERT_TRUE(bitmap);
    const std::string path = dir.file("out.png");
    ASSERT_TRUE(SaveBitmapFile(FIF_PNG, bitmap.get(), path));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"out.png"});
    // FreeImage tells the type from the file's leading bytes, so this checks the content and not
    // the extension.
    EXPECT_EQ(FreeImage_GetFileType(path.c_str(), 0), FIF_PNG);
    EXPECT_TRUE(Ombrelic::LoadImageFile(path));
}

TEST(SaveBitmapFile, ReplacesAnExistingFile)
{
    TempDir dir;
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture("plain.png"));
    ASSERT_TRUE(bitmap);
    const std::string path = dir.file("out.png");
    WriteBytes(path, "an older file of the same name");
    ASSERT_TRUE(SaveBitmapFile(FIF_PNG, bitmap.get(), path));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"out.png"});
    EXPECT_TRUE(Ombrelic::LoadImageFile(path));
}

TEST(SaveBitmapFile, FailureLeavesNoTemporaryFileAndTheOldFileAsItWas)
{
    TempDir dir;
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture("plain.png"));
    ASSERT_TRUE(bitmap);

    // The rename fails: a folder holds the name.
    std::filesystem::create_directory(dir.file("taken.png"));
    EXPECT_FALSE(SaveBitmapFile(FIF_PNG, bitmap.get(), dir.file("taken.png")));

    // The encoder fails: GIF takes no 24-bit image.
    const std::string old = dir.file("old.gif");
    // The old contents are the probe: a save that opened the target directly would have emptied it
    // before the encoder failed.
    WriteBytes(old, "previous contents");
    EXPECT_FALSE(SaveBitmapFile(FIF_GIF, bitmap.get(), old));
    EXPECT_EQ(ReadBytes(old), "previous contents");

    // The folder does not exist.
    EXPECT_FALSE(SaveBitmapFile(FIF_PNG, bitmap.get(), dir.file("missing/out.png")));

    // A null bitmap is reported as false and creates no file.
    EXPECT_FALSE(SaveBitmapFile(FIF_PNG, nullptr, dir.file("null.png")));
    // Both names left are ones the test made itself.
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"taken.png", "old.gif"}));
}
