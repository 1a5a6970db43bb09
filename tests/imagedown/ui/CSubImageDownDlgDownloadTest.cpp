/*
 * Clicks the two download buttons of the search page and checks the recorded message box and the
 * files left in the pictures folder. Each test runs a search first, because a tile click picks one
 * of the hits that the search put in the list. Where a download should run, the test waits for the
 * run to end before it reads the recorder or the disk. File names are built as keyword, Web or
 * Full, hit number and extension.
 */
#include <filesystem>

#include <QLineEdit>
#include <QTest>

#include "SearchPageTestSupport.h"

namespace SearchPageTest
{
namespace
{

using Ombrelic::MessageRequest;
using OmbrelicTest::FilesIn;
using PageDownload = PageFixture;

const QString kDone = QStringLiteral("다운로드완료");
const QString kFailed = QStringLiteral("다운로드실패");

// The download boxes: the text, "Ombrelic", no icon, OK, closing after 2 seconds.
void ExpectDownloadBox(const MessageRecorder& recorder, const QString& text)
{
    // The box below refers into this local vector, which has to live until the checks are done.
    const std::vector<MessageRecorder::Message> messages = recorder.Messages();
    // Guards back(), which is undefined on an empty vector. A fatal failure here leaves this
    // helper, not the calling test.
    ASSERT_FALSE(messages.empty());
    const MessageRecorder::Message& box = messages.back();
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.title, QStringLiteral("Ombrelic"));
    EXPECT_EQ(box.icon, MessageRequest::Icon::None);
    EXPECT_EQ(box.buttons, MessageRequest::Buttons::Ok);
    EXPECT_EQ(box.autoCloseMs, 2000);
}

// Two hits that cover a PNG, a JPEG, a GIF and a failing address. The bodies are short texts, not
// pictures, and the tests expect them on disk byte for byte.
class PageDownloadWithHits : public PageFixture
{
  protected:
    PageDownloadWithHits()
    {
        m_service.SetFile("/d/7_640.png", "web picture of 7");
        m_service.SetFile("/d/7_1280.jpg", "full picture of 7");
        m_service.SetFile("/d/8_1280.gif", "full picture of 8");
        m_service.SetFile("/d/8_640.jpg", "error page", 500);
        m_hits = {{7, "", "/d/7_640.png", "/d/7_1280.jpg"},
                  {8, "", "/d/8_640.jpg", "/d/8_1280.gif"}};
    }

    std::string PictureFile(const std::string& name) const { return m_pictures + "/" + name; }

    std::vector<Hit> m_hits;
};

TEST_F(PageDownloadWithHits, BothCommandsWriteThePickedHitIntoThePicturesFolder)
{
    SearchFor(2, m_hits);
    // The steps share one folder, so their order counts: the failing step must add no file, and
    // the last one meets the file of the first.
    const struct {
        int tile;
        int button;
        QString message;
        const char* file; // written with its body, or nullptr
        const char* body;
    } steps[] = {
        {0, kDownloadWeb, kDone, "sky_Web_7.png", "web picture of 7"},
        {0, kDownloadFull, kDone, "sky_Full_7.jpg", "full picture of 7"},
        // A GIF is saved as .jpg.
        {1, kDownloadFull, kDone, "sky_Full_8.jpg", "full picture of 8"},
        // Status 500: nothing is written.
        {1, kDownloadWeb, kFailed, nullptr, nullptr},
        // The same command again replaces the file.
        {0, kDownloadWeb, kDone, "sky_Web_7.png", "web picture of 7"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.tile) + " " + std::to_string(step.button));
        ClickTile(step.tile);
        // Cleared after the tile click, so that the single message expected below belongs to the
        // button.
        m_messages.Clear();
        Click(step.button);
        ASSERT_TRUE(WaitForRunEnd());
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        ExpectDownloadBox(m_messages, step.message);
        if (step.file != nullptr) {
            EXPECT_EQ(OmbrelicTest::ReadBytes(PictureFile(step.file)), step.body);
        }
    }
    // Five steps leave three names: the failure adds none and the repeat reuses its own.
    EXPECT_EQ(FilesIn(m_pictures),
              (std::vector<std::string>{"sky_Full_7.jpg", "sky_Full_8.jpg", "sky_Web_7.png"}));
}

TEST_F(PageDownloadWithHits, WithoutAPickedTileNothingIsDownloaded)
{
    SearchFor(2, m_hits);
    for (int button : {kDownloadWeb, kDownloadFull}) {
        m_messages.Clear();
        Click(button);
        // There is no wait before this check: the refused command must not have started a run when
        // Click returns.
        EXPECT_FALSE(m_page->IsRunning());
        const std::vector<MessageRecorder::Message> messages = m_messages.Messages();
        ASSERT_EQ(messages.size(), 1u) << button;
        EXPECT_EQ(messages[0].text, QStringLiteral("선택한 이미지가 없습니다"));
        EXPECT_EQ(messages[0].title, QStringLiteral("Ombrelic"));
        EXPECT_EQ(messages[0].icon, MessageRequest::Icon::None);
        // Zero here, where the boxes that end a download carry 2000.
        EXPECT_EQ(messages[0].autoCloseMs, 0);
    }
    EXPECT_TRUE(FilesIn(m_pictures).empty());
}

// The names come from the keyword of the last search command, refused ones included; a keyword
// cannot lead the file out of the Pictures folder.
TEST_F(PageDownloadWithHits, TheNameTakesTheKeywordOfTheLastSearchCommand)
{
    // In "../up" the two dots and the slash each become an underscore, which gives "___up". The
    // one-letter keyword comes last because its refused search needs a list filled by an earlier
    // one.
    const struct {
        const char* keyword;
        bool searched;
        const char* file;
    } cases[] = {
        {"꽃", true, "꽃_Web_7.png"},
        {"../up", true, "___up_Web_7.png"},
        {"a", false, "a_Web_7.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        if (c.searched) {
            SearchFor(2, m_hits, QString::fromUtf8(c.keyword));
        } else {
            // One byte is too short to search. The tiles of the previous search stay, so tile 0
            // can still be picked.
            Search(QString::fromUtf8(c.keyword));
            ASSERT_FALSE(m_page->IsRunning());
        }
        ClickTile(0);
        m_messages.Clear();
        Click(kDownloadWeb);
        ASSERT_TRUE(WaitForRunEnd());
        ExpectDownloadBox(m_messages, kDone);
        EXPECT_EQ(OmbrelicTest::ReadBytes(PictureFile(c.file)), "web picture of 7");
    }
    EXPECT_EQ(FilesIn(m_pictures).size(), std::size(cases));
    // An unchanged "../up" would climb one folder up, to the place looked at here.
    EXPECT_FALSE(std::filesystem::exists(m_home + "/up_Web_7.png"));
}

TEST_F(PageDownloadWithHits, WithoutAPicturesFolderTheDownloadFails)
{
    SearchFor(2, m_hits);
    ClickTile(0);
    // Removed after the search and the pick, so that the download is the step that meets the
    // missing folder.
    std::filesystem::remove_all(m_pictures);
    m_messages.Clear();
    Click(kDownloadWeb);
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    ExpectDownloadBox(m_messages, kFailed);
    // The failed download must not create the folder again.
    EXPECT_FALSE(std::filesystem::exists(m_pictures));
}

} // namespace
} // namespace SearchPageTest
