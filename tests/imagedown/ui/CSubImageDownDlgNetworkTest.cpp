#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "BlockingFifo.h"
#include "SearchPageTestSupport.h"
#include "controls/KVX_FontStatic.h"
#include "imagedown/RateLimitText.h"
#include "imagedown/SearchAnswerCache.h"
#include "imagedown/SearchKeyword.h"
#include "imagedown/SearchServiceCredit.h"

namespace SearchPageTest
{
namespace
{

using Ombrelic::MessageRequest;
using OmbrelicTest::FilesIn;
using PageNetwork = PageFixture;

const QRgb kRed = qRgb(255, 0, 0);

// Counts the ticks of a timer on the user-interface thread: they come only while that thread
// is free to run its events.
struct Ticks {
    Ticks()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++count; });
        timer.start(5);
    }
    QTimer timer;
    int count = 0;
};

// While the service keeps the search answer back the window goes on running its events, shows
// its wait box and refuses every second command; the answer then fills the list as usual.
TEST_F(PageNetwork, TheWindowAnswersWhileTheSearchAnswerIsHeldBack)
{
    SearchFor(1000, {{1, "", "/w.jpg", "/l.jpg"}});
    ClickTile(0);
    m_messages.Clear();
    m_service.SetFile("/p/0.png", Picture(FIF_PNG, 20, 20, kRed));
    m_service.SetAnswer(m_service.Answer(1000, {{7, "/p/0.png", "/w.jpg", "/l.jpg"}}));
    m_service.HoldSearch(true);

    Ticks ticks;
    Search("sea");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_service.SearchRequests().size() == 2 && ticks.count >= 5; }, 60000));
    EXPECT_TRUE(m_page->IsRunning());
    EXPECT_TRUE(m_page->ProgressDialog()->isVisible());
    ExpectCommands(false, false);
    // Every second command is refused, by Enter or by a call as well.
    m_page->OnSearch();
    m_page->OnNextPage();
    m_page->OnPreviousPage();
    m_page->OnDownloadWebImage();
    m_page->OnDownloadFullImage();
    QTest::qWait(20);
    EXPECT_EQ(m_service.SearchRequests().size(), 2u);
    EXPECT_EQ(m_service.FileRequests("/w.jpg") + m_service.FileRequests("/l.jpg"), 0);
    EXPECT_TRUE(m_messages.Messages().empty());
    // The list on show stays until the answer is in.
    EXPECT_EQ(m_page->Records().GetAt(0).nId, 1);

    m_service.HoldSearch(false);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(m_messages.Messages().empty());
    ASSERT_EQ(m_page->Records().GetCount(), 1);
    EXPECT_EQ(m_page->Records().GetAt(0).nId, 7);
    EXPECT_EQ(Tile(0).pixel(70, 70), kRed);
    EXPECT_EQ(Text(kPageNumber), QStringLiteral("< 1 >"));
    EXPECT_FALSE(m_page->ProgressDialog()->isVisible());
    ExpectCommands(true, true);
}

TEST_F(PageNetwork, TheWindowAnswersWhileADownloadIsHeldBack)
{
    m_service.SetFile("/slow/w.jpg", "web picture");
    m_service.SetFile("/l.jpg", "full picture");
    SearchFor(1, {{7, "", "/slow/w.jpg", "/l.jpg"}});
    ClickTile(0);
    m_messages.Clear();
    m_service.Hold(true);

    Ticks ticks;
    Click(kDownloadWeb);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_service.SlowRequests() == 1 && ticks.count >= 5; }, 60000));
    EXPECT_TRUE(m_page->IsRunning());
    EXPECT_TRUE(m_page->ProgressDialog()->isVisible());
    ExpectCommands(false, false);
    m_page->OnDownloadFullImage();
    m_page->OnDownloadWebImage();
    m_page->OnSearch();
    QTest::qWait(20);
    EXPECT_EQ(m_service.FileRequests("/l.jpg"), 0);
    EXPECT_EQ(m_service.SlowRequests(), 1);
    EXPECT_EQ(m_service.SearchRequests().size(), 1u);
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_TRUE(FilesIn(m_pictures).empty());

    m_service.Hold(false);
    ASSERT_TRUE(WaitForRunEnd());
    const std::vector<MessageRecorder::Message> messages = m_messages.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("다운로드완료"));
    EXPECT_EQ(messages[0].autoCloseMs, 2000);
    EXPECT_EQ(OmbrelicTest::ReadBytes(m_pictures + "/sky_Web_7.jpg"), "web picture");
    EXPECT_FALSE(m_page->ProgressDialog()->isVisible());
    ExpectCommands(true, true);
}

// Closing the page cuts off an exchange under way instead of waiting for the time-out (60
// seconds here): a search whose answer is held back, a download whose body stops half-way. The
// download leaves no file behind, not even its temporary one.
TEST_F(PageNetwork, ClosingThePageEndsAnExchangeUnderWay)
{
    ASSERT_EQ(m_service.Settings().timeoutSeconds, 60);
    m_service.SetFile("/half/w.jpg", std::string(256 * 1024, 'w'));
    for (const bool bDownload : {false, true}) {
        SCOPED_TRACE(bDownload ? "download" : "search");
        CreatePage(m_service.Settings());
        SearchFor(1, {{7, "", "/half/w.jpg", "/l.jpg"}});
        ClickTile(0);
        const std::size_t searchesBefore = m_service.SearchRequests().size();
        if (bDownload) {
            m_service.Hold(true);
            Click(kDownloadWeb);
        } else {
            m_service.HoldSearch(true);
            Search("sea");
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The first half of the picture is in its temporary file.
                return bDownload ? !OmbrelicTest::NamesIn(m_pictures).empty()
                                 : m_service.SearchRequests().size() > searchesBefore;
            },
            60000));
        ASSERT_TRUE(m_page->IsRunning());
        const auto start = std::chrono::steady_clock::now();
        DestroyPage();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        m_service.Hold(false);
        m_service.HoldSearch(false);
        EXPECT_TRUE(OmbrelicTest::NamesIn(m_pictures).empty());
    }
}

TEST_F(PageNetwork, TooManyRequestsSayHowLongToWait)
{
    SearchFor(1000, {{1, "", "/w.jpg", "/l.jpg"}});
    const struct {
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::int64_t> wait;
    } cases[] = {
        {{{"X-RateLimit-Limit", "100"}, {"X-RateLimit-Reset", "42"}, {"Retry-After", "9"}}, 42},
        {{{"Retry-After", "9"}}, 9},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        m_messages.Clear();
        m_service.SetAnswer("{}", 429, c.headers);
        const std::size_t before = m_service.SearchRequests().size();
        Click(kNextPage);
        ASSERT_TRUE(WaitForRunEnd());
        const std::vector<MessageRecorder::Message> messages = m_messages.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromStdString(Ombrelic::RateLimitText(c.wait)));
        EXPECT_EQ(messages[0].title, QStringLiteral("Ombrelic-통신오류"));
        EXPECT_EQ(messages[0].icon, MessageRequest::Icon::Stop);
        // Asked once; the page on show stays.
        EXPECT_EQ(m_service.SearchRequests().size(), before + 1);
        EXPECT_EQ(m_page->SearchState().m_nPage, 1);
        EXPECT_EQ(m_page->Records().GetCount(), 1);
    }
}

// With a cache folder, searching again and paging back ask the service nothing, and the tiles
// come back without their previews being fetched again.
TEST_F(PageNetwork, RepeatedSearchesAndPagingBackComeFromTheCache)
{
    Ombrelic::DeploymentSettings settings = m_service.Settings();
    settings.cacheFolder = (m_temp.path() / "cache/ombrelic").string();
    CreatePage(settings);
    m_service.SetFile("/p/0.png", Picture(FIF_PNG, 20, 20, kRed));
    m_service.SetAnswer(m_service.Answer(130, {{1, "/p/0.png", "/w.jpg", "/l.jpg"}}));

    const struct {
        int button; // kSearch: search "sky"
        std::size_t requests;
        const char* label;
    } steps[] = {{kSearch, 1, "< 1 >"},
                 {kNextPage, 2, "< 2 >"},
                 {kPreviousPage, 2, "< 1 >"},
                 {kNextPage, 2, "< 2 >"},
                 {kSearch, 2, "< 1 >"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.button) + " " + step.label);
        if (step.button == kSearch)
            Search("sky");
        else
            Click(step.button);
        ASSERT_TRUE(WaitForRunEnd());
        EXPECT_EQ(m_service.SearchRequests().size(), step.requests);
        EXPECT_EQ(Text(kPageNumber), QString::fromUtf8(step.label));
        ASSERT_EQ(ResultList()->count(), 1);
        EXPECT_EQ(Tile(0).pixel(70, 70), kRed);
        EXPECT_TRUE(m_messages.Messages().empty());
    }
    EXPECT_EQ(m_service.FileRequests("/p/0.png"), 1);
}

// A FIFO or a tampered answer in the cache neither holds the page nor shows a search error: the
// search asks the service again and the list is filled as usual.
TEST_F(PageNetwork, AnEntryThatGivesNoAnswerIsAskedForAgain)
{
    Ombrelic::DeploymentSettings settings = m_service.Settings();
    settings.cacheFolder = (m_temp.path() / "cache/ombrelic").string();
    CreatePage(settings);
    m_service.SetAnswer(m_service.Answer(1, {{1, "", "/w.jpg", "/l.jpg"}}));
    Search("sky");
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_EQ(m_service.SearchRequests().size(), 1u);
    const std::string entry = settings.cacheFolder + "/search/" +
                              Ombrelic::FileCache::EntryName(Ombrelic::SearchCacheKey(
                                  Ombrelic::BuildSearchUrl(settings, "sky", 1)));
    const std::string good = OmbrelicTest::ReadBytes(entry);
    std::size_t answerAt = 0;
    for (int line = 0; line < 3; ++line)
        answerAt = good.find('\n', answerAt) + 1;

    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"fifo", [&] { ASSERT_TRUE(OmbrelicTest::MakeFifo(entry)); }},
        {"tampered answer",
         [&] { OmbrelicTest::WriteBytes(entry, good.substr(0, answerAt) + R"({"total":1,"hi)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(entry);
        c.make();
        const std::size_t before = m_service.SearchRequests().size();
        m_messages.Clear();
        Search("sky");
        const bool ended = WaitForRunEnd();
        EXPECT_TRUE(ended);
        if (!ended) {
            // A run held by the FIFO is let go, so that the page can be closed.
            const int writer = open(entry.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                close(writer);
            ASSERT_TRUE(WaitForRunEnd());
        }
        EXPECT_EQ(m_service.SearchRequests().size(), before + 1);
        EXPECT_TRUE(m_messages.Messages().empty());
        ASSERT_EQ(m_page->Records().GetCount(), 1);
        EXPECT_EQ(m_page->Records().GetAt(0).nId, 1);
    }
}

// The source of the pictures is named under the list, left of the paging buttons, in the look of
// the page's labels.
TEST_F(PageNetwork, TheSourceLineNamesTheService)
{
    SearchFor(1, {{1, "", "/w.jpg", "/l.jpg"}});
    auto* credit = Control<KVX::KVX_Control::KVX_FontStatic>(kProviderNote);
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->text(), QString::fromUtf8(Ombrelic::kSearchServiceCredit));
    EXPECT_TRUE(credit->text().contains(QStringLiteral("Pixabay")));
    EXPECT_TRUE(credit->isVisible());
    EXPECT_EQ(credit->geometry(), QRect(14, 488, 360, 14));
    for (int id : {kResultList, kPageNumber, kPreviousPage, kNextPage})
        EXPECT_FALSE(credit->geometry().intersects(Control<QWidget>(id)->geometry())) << id;
    EXPECT_TRUE(m_page->rect().contains(credit->geometry()));

    // The text is drawn in the label grey inside its box, and none of it spills out.
    const QImage page = m_page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = qEnvironmentVariable("OMBRELIC_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(page.save(folder + QStringLiteral("/search_source_line.png")));
    }
    const QRect box = credit->geometry();
    int inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            inked += page.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(inked, 100);
    int rightmost = box.left();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                rightmost = std::max(rightmost, x);
    // The whole text fits: the last column of the box stays white.
    EXPECT_LT(rightmost, box.right());
}

} // namespace
} // namespace SearchPageTest
