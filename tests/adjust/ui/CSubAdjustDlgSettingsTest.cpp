/*
 * Runs the page through two jobs: choosing the folder that results are saved in, and taking files
 * dropped on its list. The folder cases follow the path from the edit box to a document in the
 * settings folder and back into a page made afresh. Dialog requests and error messages are
 * recorded by the fixture, so the tests read them afterwards.
 */
#include <filesystem>
#include <string>

#include <QLineEdit>

#include "AdjustPageTestSupport.h"
#include "controls/KVX_ListCtrlEx.h"

namespace AdjustPageTest
{
namespace
{

using SaveFolder = AdjustPageFixture;
using Drops = AdjustPageFixture;

TEST_F(SaveFolder, FirstStartShowsThePicturesFolderAndWritesNothing)
{
    EXPECT_EQ(Control<QLineEdit>(1009)->text(), QString::fromStdString(m_home + "/Pictures"));
    EXPECT_EQ(m_page->SettingsFolder(), m_home + "/Documents/Ombrelic");
    EXPECT_TRUE(std::filesystem::is_directory(m_page->SettingsFolder()));
    // The folder is made at once, but no document is written until a folder is picked.
    EXPECT_TRUE(FilesIn(m_page->SettingsFolder()).empty());
}

TEST_F(SaveFolder, PickedFolderIsSavedInItsOwnDocumentAndReadBackOnTheNextStart)
{
    // Korean letters, a space, an ampersand and angle brackets: the name survives the round trip
    // only if it is escaped in the XML and encoded the same way on writing and reading.
    const std::string folder = m_saveDir + "/사진 & <변경>";
    std::filesystem::create_directories(folder);
    PickSaveFolder(folder);
    ASSERT_EQ(m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.Requests()[0].title, QStringLiteral("파일이 저장될 폴더를 선택하세요"));
    EXPECT_EQ(Control<QLineEdit>(1009)->text(), QString::fromStdString(folder));
    // Only the variant page's document: the metadata page's is not touched.
    EXPECT_EQ(FilesIn(m_page->SettingsFolder()), std::vector<std::string>({"env_adjust.xml"}));
    EXPECT_NE(OmbrelicTest::ReadBytes(m_page->SettingsFolder() + "/env_adjust.xml")
                  .find("<saveadjustpath>"),
              std::string::npos);

    CreatePage();
    EXPECT_EQ(m_page->SavePath(), folder);
    EXPECT_EQ(Control<QLineEdit>(1009)->text(), QString::fromStdString(folder));

    Click(1010); // cancelled: nothing changes
    EXPECT_EQ(m_page->SavePath(), folder);
}

TEST_F(Drops, FilesDroppedOnTheListAreAddedLikePickedOnes)
{
    EXPECT_TRUE(OmbrelicTest::DropFilesOn(ImageList()->viewport(),
                                          {Fixture("plain.png"), Fixture("notimage.jpg")}));
    // The file that cannot be opened costs one message and gets no row, and the good one is still
    // listed.
    EXPECT_EQ(OmbrelicTest::ColumnTexts(ImageList(), 1), QStringList({"plain.png"}));
    EXPECT_EQ(m_messages.Texts(), std::vector<QString>({"파일오픈 실패!"}));
    ClickRow(0);
    EXPECT_EQ(m_page->SelectedIndex(), 0);
}

} // namespace
} // namespace AdjustPageTest
