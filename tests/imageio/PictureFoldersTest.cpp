/*
 * Builds small folder trees in a temporary folder and checks which paths ExpandPictureFolders
 * gives back, in what order and under which subfolder names. Its second argument is the most files
 * that may come out. The files hold a single byte, so the results rest on names and folder
 * structure and not on picture contents.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "imageio/PictureFolders.h"

namespace
{

using Ombrelic::ExpandPictureFolders;

class PictureFolders : public ::testing::Test
{
  protected:
    std::string Make(const std::string& name)
    {
        const std::filesystem::path path = dir.path() / name;
        // The name may hold folders of its own, such as "photos/a/b/deep.png", so these are made
        // before the file is written.
        std::filesystem::create_directories(path.parent_path());
        OmbrelicTest::WriteBytes(path.string(), "x");
        return path.string();
    }
    // Only builds the path, so a test can also name a folder or a file that does not exist.
    std::string At(const std::string& name) const { return (dir.path() / name).string(); }

    OmbrelicTest::TempDir dir;
};

TEST_F(PictureFolders, AFolderStandsForItsPicturesSortedAndOtherPathsStay)
{
    Make("photos/b.JPG");
    Make("photos/a.png");
    Make("photos/sub/c.jpeg");
    Make("photos/notes.txt");
    Make("photos/.hidden/d.jpg");
    Make("photos/sub/e.PNG.bak");
    const std::string loose = Make("loose.gif");
    const std::string missing = At("missing.jpg");

    const auto list = ExpandPictureFolders({loose, At("photos"), missing}, 100);
    // Sorting stays within the folder: its pictures stand where the folder was named, between the
    // loose file and the missing one. Capital letters in an extension do not matter, and e.PNG.bak
    // is left out because its last extension is not a picture's.
    const std::vector<std::string> expected = {loose, At("photos/a.png"), At("photos/b.JPG"),
                                               At("photos/sub/c.jpeg"), missing};
    EXPECT_EQ(list.files, expected);
    EXPECT_FALSE(list.truncated);
}

TEST_F(PictureFolders, EachFileNamesItsFolderRelativeToTheNamedOne)
{
    Make("photos/top.jpg");
    Make("photos/a/b/deep.png");
    Make("photos/a/mid.jpg");
    const std::string loose = Make("loose.jpg");

    // A trailing slash or a dot in the named folder changes nothing.
    for (const std::string& named : {At("photos"), At("photos/"), At("./photos/.")}) {
        SCOPED_TRACE(named);
        const auto list = ExpandPictureFolders({named, loose}, 100);
        ASSERT_EQ(list.files.size(), 4u);
        // One entry for each file, in the order of the files. A picture directly in the named
        // folder and a loose file both give an empty name.
        EXPECT_EQ(list.subfolders, (std::vector<std::string>{"a/b", "a", "", ""}));
        EXPECT_TRUE(list.files[0].ends_with("a/b/deep.png")) << list.files[0];
        EXPECT_EQ(list.files[3], loose);
    }
}

TEST_F(PictureFolders, LinksInsideAFolderAreNotFollowedANamedLinkIs)
{
    const std::string outside = Make("outside/secret.jpg");
    Make("photos/own.jpg");
    std::filesystem::create_symlink(At("outside"), At("photos/linked-folder"));
    std::filesystem::create_symlink(outside, At("photos/linked.jpg"));
    std::filesystem::create_symlink(At("photos"), At("named-link"));
    // A link back up must not make the walk go round.
    std::filesystem::create_symlink(At("photos"), At("photos/loop"));

    EXPECT_EQ(ExpandPictureFolders({At("photos")}, 100).files,
              std::vector<std::string>{At("photos/own.jpg")});
    // The path keeps the name of the link and is not resolved to photos/own.jpg.
    EXPECT_EQ(ExpandPictureFolders({At("named-link")}, 100).files,
              std::vector<std::string>{At("named-link/own.jpg")});
}

TEST_F(PictureFolders, AtMostTheBoundComeOutAndTheListSaysSo)
{
    // The names run from 100 to 111, all three digits, so sorting them as text gives their number
    // order.
    for (int i = 0; i < 12; ++i)
        Make("many/" + std::to_string(100 + i) + ".jpg");
    const std::string loose = Make("loose.jpg");

    auto list = ExpandPictureFolders({At("many")}, 5);
    ASSERT_EQ(list.files.size(), 5u);
    EXPECT_EQ(list.files.front(), At("many/100.jpg")); // the first ones, sorted
    EXPECT_EQ(list.files.back(), At("many/104.jpg"));
    EXPECT_TRUE(list.truncated);

    list = ExpandPictureFolders({At("many"), loose}, 12);
    EXPECT_EQ(list.files.size(), 12u);
    EXPECT_TRUE(list.truncated); // the loose file found no room

    // Exactly as many files as the bound is still a whole list; only a file left out sets the
    // mark.
    list = ExpandPictureFolders({At("many")}, 12);
    EXPECT_EQ(list.files.size(), 12u);
    EXPECT_FALSE(list.truncated);
}

} // namespace
