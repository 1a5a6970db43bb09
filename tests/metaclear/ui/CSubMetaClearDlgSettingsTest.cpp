/*
 * Checks how the page keeps its save folder from one start to the next. A start is a call of
 * CreatePage, which builds a new page in the same home folder, so the env.xml left by one page or
 * written by a test is what the next page reads. The tests cover the first start, a picked folder,
 * a cancelled picker and settings files of various shapes.
 */
#include <filesystem>

#include <QLineEdit>

#include "MetaPageTestSupport.h"

namespace MetaPageTest
{
namespace
{

using SaveFolder = PageFixture;

// Gives the exact bytes expected in the file, line ends and tab included. The path goes in as it
// is, so the caller must escape it first: & has to arrive as &amp;.
std::string EnvXml(const std::string& path)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<savepath>" + path +
           "</savepath>\r\n</root>\r\n";
}

TEST_F(SaveFolder, FirstStartCreatesTheSettingsFolderAndShowsThePicturesFolder)
{
    const std::string settings = m_home + "/Documents/Ombrelic";
    EXPECT_EQ(m_page->SettingsFolder(), settings);
    EXPECT_TRUE(std::filesystem::is_directory(settings));
    EXPECT_TRUE(std::filesystem::is_empty(settings)); // nothing written at start
    EXPECT_EQ(m_page->SavePath(), m_home + "/Pictures");
    EXPECT_EQ(Control<QLineEdit>(1009)->text().toStdString(), m_home + "/Pictures");
    EXPECT_TRUE(Control<QLineEdit>(1009)->isReadOnly());
}

// The picked folder is shown, written to env.xml byte for byte, and read back on the next start,
// Korean characters and XML specials included.
TEST_F(SaveFolder, PickedFolderIsSavedAndReadBackOnTheNextStart)
{
    const std::string folder = m_temp.file("저장 폴더 & <사진>");
    std::filesystem::create_directories(folder);

    PickSaveFolder(folder);

    // Exactly one request also makes reading element 0 below valid.
    ASSERT_EQ(m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.Requests()[0].kind, Ombrelic::FileDialogRequest::Kind::Folder);
    EXPECT_EQ(m_dialogs.Requests()[0].title, QStringLiteral("파일이 저장될 폴더를 선택하세요"));
    EXPECT_EQ(m_dialogs.Requests()[0].owner, m_page.get());
    EXPECT_EQ(m_page->SavePath(), folder);
    EXPECT_EQ(Control<QLineEdit>(1009)->text(), QString::fromStdString(folder));
    // Only the folder's own name is escaped by hand, so the temporary path before it must hold no
    // XML specials.
    std::string escaped = m_temp.file("저장 폴더 &amp; &lt;사진&gt;");
    EXPECT_EQ(OmbrelicTest::ReadBytes(m_page->SettingsFolder() + "/env.xml"), EnvXml(escaped));

    CreatePage();
    EXPECT_EQ(m_page->SavePath(), folder);
    EXPECT_EQ(Control<QLineEdit>(1009)->text(), QString::fromStdString(folder));
}

TEST_F(SaveFolder, CancelledPickerChangesNothing)
{
    PickSaveFolder(m_saveDir);
    const std::string before = OmbrelicTest::ReadBytes(m_page->SettingsFolder() + "/env.xml");

    Click(1010); // no answer scripted: cancelled

    // The second request shows that the picker did open and was cancelled, and that the click was
    // not simply ignored.
    EXPECT_EQ(m_dialogs.Requests().size(), 2u);
    EXPECT_EQ(m_page->SavePath(), m_saveDir);
    EXPECT_EQ(Control<QLineEdit>(1009)->text().toStdString(), m_saveDir);
    EXPECT_EQ(OmbrelicTest::ReadBytes(m_page->SettingsFolder() + "/env.xml"), before);
    EXPECT_TRUE(m_messages.Messages().empty());
}

// What a start makes of the settings file found in the settings folder.
TEST_F(SaveFolder, StartReadsWhatTheSettingsFileHolds)
{
    struct Case {
        const char* content;
        std::string expected;
    };
    const std::string pictures = m_home + "/Pictures";
    // The name of the root element does not matter. An empty savepath is taken as an empty path,
    // while a missing one or broken XML falls back to the pictures folder.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><other><savepath>/data/out</savepath></other>", "/data/out"},
        {"<root><savepath></savepath></root>", ""},
        {"<root><saveadjustpath>/x</saveadjustpath></root>", pictures},
        {"<root><savepath>/broken", pictures},
    };
    const std::string file = m_page->SettingsFolder() + "/env.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        OmbrelicTest::WriteBytes(file, c.content);
        // The file must be in place before this call, because the settings are read when a page
        // starts.
        CreatePage();
        EXPECT_EQ(m_page->SavePath(), c.expected);
        EXPECT_EQ(Control<QLineEdit>(1009)->text().toStdString(), c.expected);
        EXPECT_EQ(OmbrelicTest::ReadBytes(file), c.content); // reading never writes
    }
}

} // namespace
} // namespace MetaPageTest
