/*
 * Pins the names given to adjusted copies and the way a free one is chosen. A name is joined from
 * the output folder, the title of the source, a part for the kind of adjustment and the extension.
 * The chooser takes the plain name first, then the one with the time of day, then numbered forms
 * of the timed one. Its answer depends on what the folder holds at that call, so the tests write a
 * chosen name to disk before asking again.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "TestFiles.h"
#include "adjust/AdjustFileNames.h"
#include "imageio/FreeCopyName.h"

using namespace Ombrelic;
using OmbrelicTest::FixedClock;
using OmbrelicTest::TempDir;

TEST(AdjustFileNames, EveryNameOfTheTableWithItsTimeStampedSecondChoice)
{
    const std::string time = FormatAdjustTime(OmbrelicTest::TestMoment());
    EXPECT_EQ(time, "14시05분09초");
    const struct {
        AdjustNameKind kind;
        // The Auto, AutoFlip and Batch names contain k; the two manual kinds pass 0 and it does
        // not appear.
        int k;
        const char* first;
        const char* second;
    } cases[] = {
        {AdjustNameKind::Manual, 0, "/out/photo_Adjust_.jpg", "/out/photo_Adjust_14시05분09초.jpg"},
        {AdjustNameKind::ManualFlip, 0, "/out/photo_Adjust_Flip_.jpg",
         "/out/photo_Adjust_Flip_14시05분09초.jpg"},
        {AdjustNameKind::Auto, 1, "/out/photo_Adjust_Auto_1.jpg",
         "/out/photo_Adjust_Auto_1_14시05분09초.jpg"},
        {AdjustNameKind::AutoFlip, 2, "/out/photo_Adjust_AutoFlip_2.jpg",
         "/out/photo_Adjust_AutoFlip_2_14시05분09초.jpg"},
        {AdjustNameKind::Batch, 3, "/out/photo_Adjust_Auto3.jpg",
         "/out/photo_Adjust_Auto3_14시05분09초.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeAdjustFileName(c.kind, "/out", "/photos/photo.jpg", c.k), c.first);
        EXPECT_EQ(MakeAdjustTimedFileName(c.kind, "/out", "/photos/photo.jpg", c.k, time),
                  c.second);
    }
}

TEST(AdjustFileNames, TitleAndExtensionComeFromThePathSplitter)
{
    // The last dot of the name starts the extension; a leading dot does not; no dot, none.
    EXPECT_EQ(MakeAdjustFileName(AdjustNameKind::Batch, "/out", "/a/b.c/trip.beach.png", 1),
              "/out/trip.beach_Adjust_Auto1.png");
    // Without an extension the name ends at the underscore, with no trailing dot.
    EXPECT_EQ(MakeAdjustFileName(AdjustNameKind::Manual, "/out", "/a/.hidden", 0),
              "/out/.hidden_Adjust_");
    EXPECT_EQ(MakeAdjustTimedFileName(AdjustNameKind::Auto, "/out", "/a/noext", 4, "01시02분03초"),
              "/out/noext_Adjust_Auto_4_01시02분03초");
    // Bare and relative names, as a shell passes them to the command-line program.
    EXPECT_EQ(MakeAdjustFileName(AdjustNameKind::Batch, "/out", "trip.png", 2),
              "/out/trip_Adjust_Auto2.png");
    EXPECT_EQ(MakeAdjustFileName(AdjustNameKind::Manual, "/out", "../trip.png", 0),
              "/out/trip_Adjust_.png");
}

TEST(AdjustFileNames, ATakenFirstChoiceGivesTheTimeOfThatMoment)
{
    TempDir out;
    const std::string folder = out.path().string();
    // A fixed clock keeps the calls within one second; with the real time the expected timed name
    // could change between two of them.
    const auto clock = FixedClock();
    for (AdjustNameKind kind :
         {AdjustNameKind::Manual, AdjustNameKind::ManualFlip, AdjustNameKind::Auto,
          AdjustNameKind::AutoFlip, AdjustNameKind::Batch}) {
        // The kind part keeps the names apart even with the same k (photo_Adjust_Auto_1 for Auto,
        // photo_Adjust_Auto1 for Batch), so files written for one kind do not take the names of
        // the next.
        const std::string first = MakeAdjustFileName(kind, folder, "/p/photo.jpg", 1);
        EXPECT_EQ(ChooseAdjustFileName(kind, folder, "/p/photo.jpg", 1, clock).path, first);
        OmbrelicTest::WriteBytes(first, "taken");
        const std::string second =
            MakeAdjustTimedFileName(kind, folder, "/p/photo.jpg", 1, "14시05분09초");
        EXPECT_EQ(ChooseAdjustFileName(kind, folder, "/p/photo.jpg", 1, clock).path, second);
        // More copies within the same second are numbered, so none replaces another.
        OmbrelicTest::WriteBytes(second, "taken too");
        // Numbering begins at 2, as the timed name without a number counts as the first.
        const std::string third = Ombrelic::NumberedCopyName(second, 2);
        EXPECT_EQ(ChooseAdjustFileName(kind, folder, "/p/photo.jpg", 1, clock).path, third);
        OmbrelicTest::WriteBytes(third, "taken as well");
        EXPECT_EQ(ChooseAdjustFileName(kind, folder, "/p/photo.jpg", 1, clock).path,
                  Ombrelic::NumberedCopyName(second, 3));
    }
    EXPECT_EQ(Ombrelic::NumberedCopyName(folder + "/photo_Adjust_14시05분09초.jpg", 2),
              folder + "/photo_Adjust_14시05분09초(2).jpg");
    // Any entry of the name counts as taken, a folder or a dangling link as well.
    const std::string folderEntry =
        MakeAdjustFileName(AdjustNameKind::Batch, folder, "/p/d.png", 1);
    std::filesystem::create_directory(folderEntry);
    EXPECT_NE(ChooseAdjustFileName(AdjustNameKind::Batch, folder, "/p/d.png", 1, clock).path,
              folderEntry);
    const std::string link = MakeAdjustFileName(AdjustNameKind::Batch, folder, "/p/l.png", 1);
    // The target does not exist, and std::filesystem::exists follows links and would report false
    // here, so the link itself has to be looked at.
    std::filesystem::create_symlink(out.file("nowhere"), link);
    EXPECT_NE(ChooseAdjustFileName(AdjustNameKind::Batch, folder, "/p/l.png", 1, clock).path, link);
}
