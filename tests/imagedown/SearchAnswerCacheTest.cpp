/*
 * Runs searches against a local HTTPS server that counts its requests, and judges the answer cache
 * by whether that count moves. An unchanged count means the answer came from a file under the
 * cache folder; a higher one means the service was asked. The entries are found again by combining
 * the search URL, its cache key and the entry name, which lets the tests age or damage a file and
 * then search once more.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "BlockingFifo.h"
#include "LocalHttpServer.h"
#include "SearchTestSupport.h"
#include "TestFiles.h"
#include "imagedown/SearchAnswerCache.h"
#include "imagedown/SearchKeyword.h"
#include "imagedown/StartSearchRequest.h"

using Ombrelic::RequestSearchPage;
using Ombrelic::SearchCacheKey;
using OmbrelicTest::HttpsTestSetup;
using OmbrelicTest::LocalHttpServer;

namespace
{

const std::string kKey = "31846027-e5c09a7d3b1f46e82a0c95d7b";

// A search service that counts its requests and answers with the body the test sets.
struct CountingService {
    // The handler captures `this` and runs on the server's thread, so the object has to stay where
    // it was built for as long as the server exists.
    explicit CountingService(const HttpsTestSetup& setup)
        : server(
              [this](const httplib::Request&, httplib::Response& response) {
                  // Counted before the answer is filled in, so once a search has returned, its
                  // request is already in the total.
                  ++requests;
                  response.status = status.load();
                  std::lock_guard lock(mutex);
                  response.set_content(body, "application/json; charset=utf-8");
              },
              setup.certificate)
    {
    }

    // Locked because the handler may be reading the body on the server's thread; the new text
    // applies to requests handled after this.
    void SetBody(std::string text)
    {
        std::lock_guard lock(mutex);
        body = std::move(text);
    }

    std::atomic<int> requests{0};
    std::atomic<int> status{200};
    std::mutex mutex;
    std::string body = R"({"total":1,"hits":[{"id":5}]})";
    // Declared last: the handler uses the members above, which are therefore built before the
    // server and destroyed after it.
    LocalHttpServer server;

    // Settings that send searches to this service, keeping answers under cacheFolder.
    Ombrelic::DeploymentSettings Settings(const HttpsTestSetup& setup,
                                          const std::string& cacheFolder) const
    {
        // Starts from a copy of the setup's settings, which keeps the trust in its certificate
        // that the HTTPS exchange needs.
        Ombrelic::DeploymentSettings settings = setup.settings;
        settings.searchHost = "127.0.0.1:" + std::to_string(server.port());
        settings.apiKey = kKey;
        settings.cacheFolder = cacheFolder;
        return settings;
    }
};

// Every file under the folder, with its contents.
std::string AllCacheText(const std::filesystem::path& folder)
{
    // The path goes in next to the contents, so a search of this text also finds a key that leaked
    // into a file name. The folder must exist, or the iterator throws.
    std::string text;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (item.is_regular_file())
            text += item.path().string() + "\n" + OmbrelicTest::ReadBytes(item.path()) + "\n";
    }
    return text;
}

} // namespace

TEST(SearchCacheKey, LeavesOutTheKeyAndOrdersTheQuery)
{
    // The first two URLs differ in API key and parameter order yet share one cache key. Scheme and
    // host are lowercased, while the port, the path, the value "Sky" and percent escapes stay as
    // they are. The fragment goes, and so does the question mark when `key` was the sole
    // parameter.
    const struct {
        const char* url;
        const char* key;
    } cases[] = {
        {"https://pixabay.com/api/?key=123-abc&q=sky&image_type=photo&page=1&per_page=60",
         "https://pixabay.com/api/?image_type=photo&page=1&per_page=60&q=sky"},
        {"https://pixabay.com/api/?q=sky&per_page=60&key=999-fff&page=1&image_type=photo",
         "https://pixabay.com/api/?image_type=photo&page=1&per_page=60&q=sky"},
        {"HTTPS://Pixabay.COM:8443/api/?key=1&q=Sky", "https://pixabay.com:8443/api/?q=Sky"},
        // Only the parameter named key goes; one that merely ends in "key" stays.
        {"https://h/api/?apikey=2&key=1&q=%EA%BD%83", "https://h/api/?apikey=2&q=%EA%BD%83"},
        {"https://h/api/", "https://h/api/"},
        {"https://h/api/?key=1#part", "https://h/api/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchCacheKey(c.url), c.key) << c.url;
}

// Repeating a request or paging back costs no exchange for a day; the key reaches no file.
TEST(RequestSearchPage, AnswersFromTheCacheForADay)
{
    HttpsTestSetup setup;
    CountingService service(setup);
    Ombrelic::DeploymentSettings settings =
        service.Settings(setup, setup.dir.file("cache/ombrelic"));

    // requestsAfter is the running total, not the requests of one step: sky pages 1 and 2 bring it
    // to 2, going back to either leaves it there, and the new keyword makes it 3.
    const struct {
        const char* keyword;
        int page;
        int requestsAfter;
    } steps[] = {{"sky", 1, 1}, {"sky", 2, 2}, {"sky", 1, 2},
                 {"sky", 2, 2}, {"꽃", 1, 3},  {"sky", 1, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.keyword) + " " + std::to_string(step.page));
        std::string answer;
        ASSERT_EQ(RequestSearchPage(settings, step.keyword, step.page, answer), 0) << answer;
        EXPECT_EQ(answer, R"({"total":1,"hits":[{"id":5}]})");
        EXPECT_EQ(service.requests, step.requestsAfter);
    }
    // Another key asks for the same answers: they are shared.
    Ombrelic::DeploymentSettings otherKey = settings;
    otherKey.apiKey = "11111111-aaaaaaaaaaaaaaaaaaaaaaaaa";
    std::string answer;
    ASSERT_EQ(RequestSearchPage(otherKey, "sky", 2, answer), 0);
    EXPECT_EQ(service.requests, 3);

    // Finding "q=sky" first proves that entries were written and read; without it the two checks
    // for the key would also pass on an empty folder.
    const std::string files = AllCacheText(settings.cacheFolder);
    EXPECT_NE(files.find("q=sky"), std::string::npos) << files;
    EXPECT_EQ(files.find(kKey), std::string::npos) << files;
    EXPECT_EQ(files.find("key="), std::string::npos) << files;

    // A day later the entry is stale: the service is asked again and the entry renewed.
    const std::string entry = settings.cacheFolder + "/search/" +
                              Ombrelic::FileCache::EntryName(
                                  SearchCacheKey(Ombrelic::BuildSearchUrl(settings, "sky", 1)));
    std::string text = OmbrelicTest::ReadBytes(entry);
    // An entry starts with a format line, a key line and a line with the time in seconds. The
    // second newline ends the key line, so the position after it is where the time begins.
    const std::size_t stamp = text.find('\n', text.find('\n') + 1) + 1;
    const auto dayAgo =
        std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch() - std::chrono::hours(24))
            .count();
    // One second beyond 24 hours puts the entry past its day. Just the digits up to the next
    // newline are replaced, so the age is the sole difference.
    text.replace(stamp, text.find('\n', stamp) - stamp, std::to_string(dayAgo - 1));
    OmbrelicTest::WriteBytes(entry, text);
    // A different body tells a fresh answer from the stale one, which still says total 1.
    service.SetBody(R"({"total":2,"hits":[]})");
    ASSERT_EQ(RequestSearchPage(settings, "sky", 1, answer), 0);
    EXPECT_EQ(answer, R"({"total":2,"hits":[]})");
    EXPECT_EQ(service.requests, 4);
    // The count stays at 4, which shows that the renewed entry was stored with a current time.
    ASSERT_EQ(RequestSearchPage(settings, "sky", 1, answer), 0);
    EXPECT_EQ(answer, R"({"total":2,"hits":[]})");
    EXPECT_EQ(service.requests, 4);
}

// Only answers that can be read are kept; failures, refusals and a settings without a cache
// folder ask every time.
TEST(RequestSearchPage, KeepsNoFailureAndNothingWithoutAFolder)
{
    HttpsTestSetup setup;
    CountingService service(setup);
    Ombrelic::DeploymentSettings settings = service.Settings(setup, setup.dir.file("cache"));

    // `what` is also the keyword searched for, so each case has its own cache key. The unreadable
    // page still returns 0, as the exchange itself worked; the other failures return their HTTP
    // status.
    const struct {
        const char* what;
        int status;
        const char* body;
        const char* cacheFolder; // nullptr: the settings' folder
        int result;
    } cases[] = {
        {"unreadable", 200, "<html>busy</html>", nullptr, 0},
        {"status 500", 500, "{}", nullptr, 500},
        {"too many requests", 429, "{}", nullptr, 429},
        {"no folder", 200, R"({"total":0})", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.status = c.status;
        service.SetBody(c.body);
        Ombrelic::DeploymentSettings used = settings;
        if (c.cacheFolder != nullptr)
            used.cacheFolder = c.cacheFolder;
        const int before = service.requests;
        for (int time = 0; time < 2; ++time) {
            std::string answer;
            EXPECT_EQ(RequestSearchPage(used, c.what, 1, answer), c.result) << answer;
        }
        // Both rounds must reach the service; had the first answer been kept, the count would rise
        // by one.
        EXPECT_EQ(service.requests, before + 2);
    }
    // Passes when the folder is missing or when it exists without entries.
    EXPECT_FALSE(std::filesystem::exists(settings.cacheFolder + "/search") &&
                 !std::filesystem::is_empty(settings.cacheFolder + "/search"));
}

// A kept entry that cannot give an answer (a FIFO in its place, an answer that no longer parses
// under a good header, a broken header) is a miss: the search ends, asks the service again and
// keeps the new answer in its place.
TEST(RequestSearchPage, AnEntryThatGivesNoAnswerIsFetchedAgain)
{
    HttpsTestSetup setup;
    CountingService service(setup);
    Ombrelic::DeploymentSettings settings = service.Settings(setup, setup.dir.file("cache"));
    const std::string folder = settings.cacheFolder + "/search";
    // Made by hand because the first case plants its entry before any search has run.
    std::filesystem::create_directories(folder);
    const std::string key = SearchCacheKey(Ombrelic::BuildSearchUrl(settings, "sky", 1));
    const std::string entry = folder + "/" + Ombrelic::FileCache::EntryName(key);
    const std::string now = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    // Carries the current time, so the entries built on it are turned down for their answer and
    // not for their age.
    const std::string header = "ombrelic-cache 1\n" + key + "\n" + now + "\n";

    const struct {
        const char* what;
        // ASSERT_TRUE needs a function returning void, and on failure it leaves just this lambda,
        // not the test.
        std::function<void()> make;
    } cases[] = {
        {"fifo", [&] { ASSERT_TRUE(OmbrelicTest::MakeFifo(entry)); }},
        {"tampered answer", [&] { OmbrelicTest::WriteBytes(entry, header + R"({"total":1,"hi)"); }},
        {"not json", [&] { OmbrelicTest::WriteBytes(entry, header + "<html>"); }},
        {"broken header", [&] { OmbrelicTest::WriteBytes(entry, "ombrelic-cache 1\n" + key); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, since a FIFO cannot be created where a file already
        // exists.
        std::filesystem::remove(entry);
        c.make();
        const int before = service.requests;
        for (int time = 0; time < 2; ++time) {
            std::string answer;
            int result = -2;
            // Opening a FIFO to read can block for as long as nobody writes to it, hence the time
            // limit around the search.
            EXPECT_TRUE(OmbrelicTest::EndsWithin(std::chrono::seconds(20), entry, [&] {
                result = RequestSearchPage(settings, "sky", 1, answer);
            }));
            EXPECT_EQ(result, 0) << answer;
            EXPECT_EQ(answer, R"({"total":1,"hits":[{"id":5}]})");
        }
        // Asked once; the second time the new entry answered.
        EXPECT_EQ(service.requests, before + 1);
        // Compares the end alone, because the header before the answer holds a time that varies.
        EXPECT_EQ(OmbrelicTest::ReadBytes(entry).ends_with(R"({"total":1,"hits":[{"id":5}]})"),
                  true);
    }
}
