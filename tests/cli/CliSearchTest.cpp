/*
 * Tests the search and download commands of the real program against a local HTTPS server. Each
 * test creates a FakeService, which writes a settings file naming its own port and certificate,
 * and passes its Setup to RunCli. The program's requests arrive in Answer, which records them and
 * replies according to the fields the test has set. Tests then compare exit status, output, saved
 * files and the recorded targets. Answers are cached in the service's temporary home, so runs
 * within one test share that cache, while a new FakeService starts with an empty one.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "BlockingFifo.h"
#include "CliRunner.h"
#include "LocalHttpServer.h"
#include "TestCertificate.h"
#include "TestFiles.h"

using CliTest::CliRun;
using CliTest::CliSetup;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using OmbrelicTest::LocalHttpServer;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using Lines = std::vector<std::string>;
using Names = std::set<std::string>;

namespace
{

// A stand-in for the image-search service over HTTPS with its pictures: page p of any keyword
// holds the hits with ids p * 10 + 7 and p * 10 + 8, each with a PNG web picture and a JPEG
// full picture; "total" and the status of the search answer are the test's to set. Every
// request target is kept.
class FakeService
{
  public:
    // Members are built in declaration order: the folder first, then the certificate written into
    // it, then the server that uses the certificate. The port is therefore known when the body
    // writes the settings file.
    FakeService()
        : m_certificate(OmbrelicTest::MakeTestCertificate(m_dir.path(), "cli-search")),
          m_server([this](const httplib::Request& request,
                          httplib::Response& response) { Answer(request, response); },
                   m_certificate)
    {
        std::ostringstream conf;
        conf << "search_host=127.0.0.1:" << m_server.port() << "\n"
             << "api_key=31846027-e5c09a7d3b1f46e82a0c95d7b\n"
             << "ca_file=" << m_certificate.certFile << "\n"
             << "timeout_seconds=10\n";
        OmbrelicTest::WriteBytes(m_dir.file("ombrelic.conf"), conf.str());
    }

    // Atomic, because a test may change these while the server handles requests on another thread.
    // A change affects later requests only; answers the program has already cached keep the old
    // values.
    std::atomic<int> total{2};
    std::atomic<int> searchStatus{200};
    std::atomic<int> rateLimitReset{-1};       // with status 429: the X-RateLimit-Reset it sends
    std::atomic<bool> bPicturesMissing{false}; // the pictures answer 404

    CliSetup Setup() const
    {
        // Starts from the home's folders and adds the settings file. The result is a fresh copy,
        // so a test can alter it without affecting later runs.
        CliSetup setup = m_home.Setup();
        setup.env["OMBRELIC_CONFIG"] = m_dir.file("ombrelic.conf");
        return setup;
    }
    const CliTest::CliHome& Home() const { return m_home; }
    std::string Url(const std::string& path) const { return m_server.url(path); }
    std::vector<std::string> Targets()
    {
        // Returns a copy taken under the lock, so the caller can walk it while further requests
        // arrive.
        const std::lock_guard lock(m_mutex);
        return m_targets;
    }
    // The user's answer cache is emptied: the next search asks the service.
    void ForgetAnswers() const { std::filesystem::remove_all(m_home.dir.file("cache")); }

  private:
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        {
            // Recorded before any reply is chosen, so failed searches and picture requests count
            // too. The lock covers just this step and is free again while the reply is built.
            const std::lock_guard lock(m_mutex);
            m_targets.push_back(request.target);
        }
        if (request.path == "/api/") {
            if (searchStatus != 200) {
                response.status = searchStatus;
                // A negative value leaves the header out.
                if (rateLimitReset >= 0)
                    response.set_header("X-RateLimit-Reset", std::to_string(rateLimitReset));
                return;
            }
            const int page = std::stoi(request.get_param_value("page"));
            std::ostringstream json;
            json << R"({"total":)" << total << R"(,"hits":[)";
            // Page 1 gives the ids 17 and 18 with sizes 17000 and 18000, page 2 gives 27 and 28.
            // The last digit 8 marks the second hit, which needs the comma before it. The two hits
            // are sent whatever `total` says.
            for (int id : {page * 10 + 7, page * 10 + 8}) {
                json << (id % 10 == 8 ? "," : "") << R"({"id":)" << id
                     << R"(,"imageWidth":640,"imageHeight":480,"imageSize":)" << id * 1000
                     << R"(,"webformatURL":")" << Url("/web/" + std::to_string(id) + ".png")
                     << R"(","largeImageURL":")" << Url("/full/" + std::to_string(id) + ".jpg")
                     << R"(","previewURL":")" << Url("/preview/" + std::to_string(id) + ".jpg")
                     << R"("})";
            }
            json << "]}";
            response.set_content(json.str(), "application/json; charset=utf-8");
        } else if (bPicturesMissing) {
            // Tested ahead of the picture paths, so the flag turns all of them into 404 while
            // searches go on working.
            response.status = 404;
        } else if (request.path.rfind("/web/", 0) == 0) {
            response.set_content(ReadBytes(Fixture("plain.png")), "image/png");
        } else if (request.path.rfind("/full/", 0) == 0) {
            response.set_content(ReadBytes(Fixture("plain.jpg")), "image/jpeg");
        } else {
            // Preview addresses end here as well: they are listed in the hits but not served.
            response.status = 404;
        }
    }

    TempDir m_dir;
    CliTest::CliHome m_home;
    OmbrelicTest::TestCertificate m_certificate;
    std::mutex m_mutex;
    std::vector<std::string> m_targets;
    // Declared last and so destroyed first, while the mutex, the targets and the other members
    // that Answer uses still exist.
    LocalHttpServer m_server;
};

// The line the plain listing prints for a hit: id, width, height, size, web picture and full
// picture, separated by tabs. For 17 it starts with 17, 640, 480 and 17000. The numbers mirror
// those in Answer, so the two must change together.
std::string HitLine(FakeService& service, int id)
{
    return std::to_string(id) + "\t640\t480\t" + std::to_string(id * 1000) + "\t" +
           service.Url("/web/" + std::to_string(id) + ".png") + "\t" +
           service.Url("/full/" + std::to_string(id) + ".jpg");
}

// The credit to the source of the pictures. The plain listing prints it on stdout below the total;
// with --json it goes to stderr.
const std::string kCreditLine = "# 이미지 제공: Pixabay (https://pixabay.com/)";

} // namespace

TEST(CliSearch, ListsTheHitsOfTheFirstPage)
{
    FakeService service;
    const CliRun run = RunCli({"search", "blue sky"}, service.Setup());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(), (Lines{"# total 2, page 1, 2 hits", kCreditLine, HitLine(service, 17),
                                     HitLine(service, 18)}));
    // Comparing the whole list proves that a single request was sent, that the blank in the
    // keyword travels as %20, and that a page is asked for with 60 hits.
    EXPECT_EQ(service.Targets(),
              (Lines{"/api/?key=31846027-e5c09a7d3b1f46e82a0c95d7b&q=blue%20sky&image_type=photo"
                     "&page=1&per_page=60"}));
}

TEST(CliSearch, JsonGivesOneObjectPerHit)
{
    FakeService service;
    const CliRun run = RunCli({"search", "--json", "sky"}, service.Setup());
    ASSERT_EQ(run.status, 0) << run.err;
    const Lines lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    // The source is named beside the JSON lines, which keep to the hits.
    EXPECT_NE(run.err.find(kCreditLine), std::string::npos) << run.err;
    Json::Value hit;
    std::istringstream in(lines[1]);
    // The second line is the hit with id 18, hence the size 18 * 1000 = 18000 below.
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &hit, nullptr));
    EXPECT_EQ(hit["id"], 18);
    EXPECT_EQ(hit["width"], 640);
    EXPECT_EQ(hit["height"], 480);
    EXPECT_EQ(hit["size"], 18000);
    EXPECT_EQ(hit["webformatURL"], service.Url("/web/18.png"));
    EXPECT_EQ(hit["largeImageURL"], service.Url("/full/18.jpg"));
    EXPECT_EQ(hit["previewURL"], service.Url("/preview/18.jpg"));
}

TEST(CliSearch, LaterPagesFollowThePagingRules)
{
    // 61 hits reach page 2; 60 do not, and page 6 is never asked for.
    FakeService service;
    // With 60 hits to a page, the 61st is the first one on page 2.
    service.total = 61;
    const CliRun second = RunCli({"search", "--page", "2", "sky"}, service.Setup());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.OutLines(), (Lines{"# total 61, page 2, 2 hits", kCreditLine,
                                        HitLine(service, 27), HitLine(service, 28)}));
    const Lines targets = service.Targets();
    // A first request comes before the one for page 2, although the command asked for page 2
    // alone.
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(targets[1].find("&page=2&"), std::string::npos) << targets[1];

    service.total = 60;
    // Without this the cached answers, which still say 61, would serve the same keyword and the
    // new total would go unseen.
    service.ForgetAnswers();
    const CliRun past = RunCli({"search", "--page", "2", "sky"}, service.Setup());
    EXPECT_EQ(past.status, 1);
    EXPECT_NE(past.err.find("마지막 페이지 입니다"), std::string::npos) << past.err;
    EXPECT_EQ(past.out, "");
}

TEST(CliSearch, FailuresAreReportedWithTheirReason)
{
    FakeService service;
    // A keyword of one letter is turned down with status 1, the same status as a failed request.
    const CliRun shortKeyword = RunCli({"search", "a"}, service.Setup());
    EXPECT_EQ(shortKeyword.status, 1);
    EXPECT_NE(shortKeyword.err.find("검색할 이미지 정보를 입력하세요"), std::string::npos);

    service.searchStatus = 404;
    const CliRun notFound = RunCli({"search", "sky"}, service.Setup());
    EXPECT_EQ(notFound.status, 1);
    EXPECT_NE(notFound.err.find("통신오류발생 (HTTP status 404)"), std::string::npos)
        << notFound.err;

    CliSetup noSettings = service.Setup();
    // Nothing creates this file. Settings that cannot be read end with status 2, unlike the
    // failures above.
    noSettings.env["OMBRELIC_CONFIG"] = service.Home().dir.file("missing.conf");
    const CliRun unreadable = RunCli({"search", "sky"}, noSettings);
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("cannot be read"), std::string::npos) << unreadable.err;
}

TEST(CliDownload, SavesTheWebOrFullPictureUnderThePagesName)
{
    FakeService service;
    TempDir out;
    // No --page is given, so the id is looked up on page 1, which holds 17 and 18.
    const CliRun web = RunCli({"download", "sky", "--id", "17", "--web", "-o", out.path().string()},
                              service.Setup());
    ASSERT_EQ(web.status, 0) << web.err;
    EXPECT_EQ(web.OutLines(), Lines{"saved: " + out.file("sky_Web_17.png")});
    // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents of both
    // pictures.
    EXPECT_TRUE(ReadBytes(out.file("sky_Web_17.png")) == ReadBytes(Fixture("plain.png")));

    // Without -o into the Pictures folder; the keyword cannot lead out of it.
    const CliRun full = RunCli({"download", "../sky", "--id", "18", "--full"}, service.Setup());
    ASSERT_EQ(full.status, 0) << full.err;
    const std::string pictures = service.Home().pictures;
    // Each of the three characters in `../` becomes an underscore, so `../sky` turns into `___sky`
    // and the file stays directly in the folder.
    EXPECT_EQ(full.OutLines(), Lines{"saved: " + pictures + "/___sky_Full_18.jpg"});
    EXPECT_TRUE(ReadBytes(pictures + "/___sky_Full_18.jpg") == ReadBytes(Fixture("plain.jpg")));
    EXPECT_EQ(NamesIn(pictures), Names{"___sky_Full_18.jpg"});
}

TEST(CliDownload, AHitOnALaterPageAndTheFailures)
{
    FakeService service;
    // 100 hits are more than the 60 of page 1, so page 2 exists and holds the id 27.
    service.total = 100;
    TempDir out;
    const CliRun later = RunCli(
        {"download", "sky", "--page", "2", "--id", "27", "--full", "-o", out.path().string()},
        service.Setup());
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(NamesIn(out.path()), Names{"sky_Full_27.jpg"});

    // Status 1 stands for a search that ran but had no such hit; status 2 for a command line that
    // cannot be carried out: a missing folder, a missing id, or neither or both of --web and
    // --full.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"download", "sky", "--id", "99", "--web", "-o", out.path().string()},
         1,
         "no hit with id 99 on page 1"},
        {{"download", "sky", "--id", "17", "--web", "-o", out.file("gone")},
         2,
         "is not an existing folder"},
        {{"download", "sky", "--id", "17", "-o", out.path().string()}, 2, "--web,--full"},
        {{"download", "sky", "--id", "17", "--web", "--full", "-o", out.path().string()},
         2,
         "--web,--full"},
        {{"download", "sky", "--web", "-o", out.path().string()}, 2, "--id"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, service.Setup());
        EXPECT_EQ(run.status, c.status) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The one file from the successful download above is still alone, so none of the failed
    // commands wrote anything here.
    EXPECT_EQ(NamesIn(out.path()), Names{"sky_Full_27.jpg"});

    // A picture that does not come leaves no file behind.
    service.bPicturesMissing = true;
    // The id is a valid hit on page 1, so it is the picture request that fails.
    const CliRun missing = RunCli(
        {"download", "sky", "--id", "17", "--web", "-o", out.path().string()}, service.Setup());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("다운로드실패"), std::string::npos) << missing.err;
    EXPECT_EQ(NamesIn(out.path()), Names{"sky_Full_27.jpg"});
}

// The answers of the last day come from the user's cache folder: asking again, for the same
// page or one seen on the way, sends no request. The key is written nowhere in it.
TEST(CliSearch, AnswersOfTheLastDayComeFromTheCache)
{
    FakeService service;
    // More than 60, so that page 2 exists for the runs below.
    service.total = 130;
    // The count is cumulative. The first search sends one request and its repeat none; page 2 adds
    // just its own, as page 1 is already kept; the JSON form reuses that same answer; a new
    // keyword asks again, which makes 3.
    const struct {
        std::vector<std::string> args;
        std::size_t searchesAfter;
    } runs[] = {
        {{"search", "sky"}, 1},
        {{"search", "sky"}, 1},
        {{"search", "--page", "2", "sky"}, 2},
        {{"search", "--json", "--page", "2", "sky"}, 2},
        {{"search", "sea"}, 3},
    };
    for (const auto& r : runs) {
        // Each run is a new process, so an answer can only carry over through the cache folder.
        const CliRun run = RunCli(r.args, service.Setup());
        ASSERT_EQ(run.status, 0) << run.err;
        std::size_t searches = 0;
        for (const std::string& target : service.Targets()) {
            if (target.rfind("/api/", 0) == 0)
                ++searches;
        }
        EXPECT_EQ(searches, r.searchesAfter) << r.args.back() << " " << r.args.size();
    }
    const std::string folder = service.Home().dir.file("cache/ombrelic/search");
    // One entry for each answer fetched: pages 1 and 2 of `sky` and page 1 of `sea`.
    ASSERT_EQ(NamesIn(folder).size(), 3u);
    for (const std::string& name : NamesIn(folder))
        EXPECT_EQ(ReadBytes(folder + "/" + name).find("31846027-e5c09a7d3b1f46e82a0c95d7b"),
                  std::string::npos);
}

// A kept answer that gives nothing to read (a FIFO in its place, an answer tampered with under a
// good header) neither holds the search nor fails it: the service is asked again, and its answer
// is kept in its place.
TEST(CliSearch, AnEntryThatGivesNoAnswerIsAskedForAgain)
{
    FakeService service;
    // Counts afresh on each call, so the difference between two calls is the number of searches
    // sent in between.
    const auto searches = [&service] {
        std::size_t count = 0;
        for (const std::string& target : service.Targets())
            count += target.rfind("/api/", 0) == 0 ? 1u : 0u;
        return count;
    };
    const CliRun first = RunCli({"search", "sky"}, service.Setup());
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string folder = service.Home().dir.file("cache/ombrelic/search");
    ASSERT_EQ(NamesIn(folder).size(), 1u);
    const std::string entry = folder + "/" + *NamesIn(folder).begin();
    const std::string good = ReadBytes(entry);
    // The magic, key and time lines, then the answer.
    std::size_t answerAt = 0;
    // Each round moves past one line end: for `a`, `b` and `c` on lines of their own, answerAt
    // goes 0, 2, 4, 6 and then points at the start of the answer.
    for (int line = 0; line < 3; ++line)
        answerAt = good.find('\n', answerAt) + 1;
    const std::string header = good.substr(0, answerAt);
    const std::string answer = good.substr(answerAt);
    ASSERT_NE(answer.find(R"("total":)"), std::string::npos) << good;

    // The FIFO would block a plain blocking open for reading, as it has no writer. The tampered
    // entry keeps the genuine header but breaks off in the middle of the JSON, so only parsing the
    // answer can reveal it.
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"fifo", [&] { ASSERT_TRUE(OmbrelicTest::MakeFifo(entry)); }},
        {"tampered answer", [&] { OmbrelicTest::WriteBytes(entry, header + R"({"total":2,"hi)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The good entry goes first, because a FIFO cannot be created under a name that is taken.
        // The second case finds a regular file again, put there by the run before.
        std::filesystem::remove(entry);
        c.make();
        const std::size_t before = searches();
        CliRun run;
        // The time limit turns a search stuck on the entry into a failed expectation instead of a
        // test that never ends.
        EXPECT_TRUE(OmbrelicTest::EndsWithin(std::chrono::seconds(60), entry, [&] {
            run = RunCli({"search", "sky"}, service.Setup());
        }));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, first.out);
        EXPECT_EQ(searches(), before + 1);
        // Only the ending is compared, since the header holds a time line that may differ from the
        // first run's.
        EXPECT_TRUE(ReadBytes(entry).ends_with(answer)) << ReadBytes(entry);
    }
}

TEST(CliSearch, TooManyRequestsSayHowLongToWait)
{
    FakeService service;
    service.searchStatus = 429;
    // Sent as the X-RateLimit-Reset header; the message has to repeat this number as the seconds
    // to wait.
    service.rateLimitReset = 42;
    const CliRun run = RunCli({"search", "sky"}, service.Setup());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("검색 서비스의 요청 한도를 넘었습니다. 42초 후에 다시 검색하세요"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    // Asked once, not again on its own.
    EXPECT_EQ(service.Targets().size(), 1u);
}
