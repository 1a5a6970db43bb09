#include <filesystem>

#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "TestFiles.h"
#include "adjust/AdjustOutputFolder.h"

using Ombrelic::MakeAdjustOutputFolder;
using OmbrelicTest::TempDir;
using OmbrelicTest::TestMoment;

TEST(AdjustOutputFolder, TheDatedFolderIsMadeOnceAndThenUsedAsItIs)
{
    EXPECT_EQ(Ombrelic::FormatAdjustDate(TestMoment()), "20240305");
    EXPECT_EQ(Ombrelic::FormatAdjustDate(OmbrelicTest::LocalMoment(1999, 12, 31, 23, 59, 59)),
              "19991231");
    TempDir save;
    const std::string dated = save.file("20240305");
    EXPECT_EQ(MakeAdjustOutputFolder(save.path().string(), TestMoment()), dated);
    EXPECT_TRUE(std::filesystem::is_directory(dated));
    OmbrelicTest::WriteBytes(dated + "/kept.jpg", "kept");
    EXPECT_EQ(MakeAdjustOutputFolder(save.path().string(), TestMoment()), dated);
    EXPECT_EQ(OmbrelicTest::ReadBytes(dated + "/kept.jpg"), "kept");
    // Another day, another folder beside it.
    EXPECT_EQ(MakeAdjustOutputFolder(save.path().string(),
                                     OmbrelicTest::LocalMoment(2024, 3, 6, 0, 0, 1)),
              save.file("20240306"));
}

TEST(AdjustOutputFolder, WhenTheFolderCannotBeMadeTheSaveFolderIsUsed)
{
    TempDir dir;
    // Only one level is made: under a missing save folder nothing can be.
    const std::string missing = dir.file("missing");
    EXPECT_EQ(MakeAdjustOutputFolder(missing, TestMoment()), missing);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A save "folder" that is a file.
    const std::string file = dir.file("file");
    OmbrelicTest::WriteBytes(file, "x");
    EXPECT_EQ(MakeAdjustOutputFolder(file, TestMoment()), file);
    // A file that carries the date's name would make every save fail.
    TempDir save;
    OmbrelicTest::WriteBytes(save.file("20240305"), "not a folder");
    EXPECT_EQ(MakeAdjustOutputFolder(save.path().string(), TestMoment()), save.path().string());
    EXPECT_EQ(OmbrelicTest::ReadBytes(save.file("20240305")), "not a folder");
}
