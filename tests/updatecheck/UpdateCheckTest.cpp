#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "RawHttpServer.h"
#include "TestCertificate.h"
#include "TestFiles.h"
#include "updatecheck/UpdateCheck.h"

using Ombrelic::CheckUpdate;
using Ombrelic::CheckUpdateFor;
using Ombrelic::DeploymentSettings;
using OmbrelicTest::HttpAnswer;
using OmbrelicTest::LocalHttpServer;
using OmbrelicTest::RawHttpServer;

namespace
{

const std::string kPath = "/cs/update/Vistolan/update.xml";

// The default empty caFile adds no trusted certificate, so a test server's own certificate is
// accepted only when a test passes its file.
DeploymentSettings Settings(std::string updateUrl, std::string caFile = {}, long timeout = 10)
{
    DeploymentSettings settings;
    settings.updateUrl = std::move(updateUrl);
    settings.caFile = std::move(caFile);
    settings.timeoutSeconds = timeout;
    return settings;
}

std::string Published(const std::string& version)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<update><VER>" + version +
           "</VER></update>";
}

} // namespace

TEST(CheckUpdate, ComparesThePublishedVersionTextExactly)
{
    // The hr element is never closed, so this page is not well-formed and counts as no update,
    // although the own version in its case differs.
    const std::string nginx404 = "<html>\r\n<head><title>404 Not Found</title></head>\r\n<body>\r\n"
                                 "<center><h1>404 Not Found</h1></center>\r\n"
                                 "<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
    // The zero cuts the first 4096-byte block; the version goes on in the second.
    const std::string splitByZero =
        "<u><VER>1,0,0," + std::string(1, '\0') + std::string(4096 - 15, '#') + "5</VER></u>";
    struct Case {
        const char* what;
        std::string answer;
        int status;
        std::string own;
        // The expected result: 1 for an update, 0 for none.
        int differs;
    };
    // Versions are compared as text, not by order, so another separator or a leading blank already
    // counts as different. Only the first VER directly under the root is read; a readable root
    // without one gives 1 here. In the zero-cut answer, 14 bytes of text, the zero and 4081
    // padding bytes fill the first 4096-byte block. The kept parts join to a VER of 1,0,0,5.
    const Case cases[] = {
        {"same version", Published("1,0,0,5"), 200, "1,0,0,5", 0},
        {"program older", Published("1,0,0,5"), 200, "1,0,0,4", 1},
        {"other separator", Published("1.0.0.5"), 200, "1,0,0,5", 1},
        {"blanks count", Published(" 1,0,0,5"), 200, "1,0,0,5", 1},
        {"root of any name, first VER child",
         "<Vistolan><NAME>x</NAME><VER>1,0,0,5</VER><VER>9,9,9,9</VER></Vistolan>", 200, "1,0,0,5",
         0},
        {"VER deeper than a child", "<u><x><VER>1,0,0,5</VER></x></u>", 200, "1,0,0,5", 1},
        {"no VER", "<update><NAME>Vistolan</NAME></update>", 200, "1,0,0,5", 1},
        {"empty VER, no own version", Published(""), 200, "", 0},
        {"empty VER", Published(""), 200, "1,0,0,5", 1},
        {"HTML error page", nginx404, 404, "1,0,0,4", 0},
        {"empty answer", "", 200, "1,0,0,4", 0},
        {"declaration only", "<?xml version=\"1.0\"?>", 200, "1,0,0,4", 0},
        {"zero bytes only", std::string(3, '\0'), 200, "1,0,0,4", 0},
        {"zero-cut blocks, same version", splitByZero, 200, "1,0,0,5", 0},
        {"zero-cut blocks, program older", splitByZero, 200, "1,0,0,4", 1},
    };
    for (const Case& c : cases) {
        LocalHttpServer server(OmbrelicTest::FixedAnswer(c.answer, c.status));
        EXPECT_EQ(CheckUpdateFor(Settings(server.url(kPath)), c.own), c.differs) << c.what;
    }
}

// Only a well-formed document can publish a version. Each of these answers would read as a root
// without VER (an update) to a lenient reader; a strict one refuses them all.
TEST(CheckUpdate, AnswersThatAreNotWellFormedMeanNoUpdate)
{
    const char* const answers[] = {
        "<html><body><p>Service&nbsp;Unavailable</p></body></html>",
        "<!DOCTYPE html><html><body>&copy; 2026</body></html>",
        "<update><VER>1,0,0,5</VER></update><update/>",
        "<a/><b/>",
        "<update><VER>1,0,0,5</VER></update>trailing text",
        "<update v=\"1\" v=\"2\"><VER>1,0,0,5</VER></update>",
        "<update><VER>1,0,0,5</VER>",
        "<update><VER>1,0,0,5</ver></update>",
        "<html><body><br></body></html>",
        "<update>a & b</update>",
        "<1update/>",
        "text before <update/>",
    };
    for (const char* answer : answers)
        EXPECT_EQ(Ombrelic::CompareUpdateAnswer(answer, "1,0,0,4"), 0) << answer;

    // Well-formed documents are read as before: a declaration and a comment after the root.
    EXPECT_EQ(Ombrelic::CompareUpdateAnswer(
                  "<?xml version=\"1.0\"?><!DOCTYPE u><u><VER>1,0,0,5</VER></u>", "1,0,0,5"),
              0);
    EXPECT_EQ(
        Ombrelic::CompareUpdateAnswer("<u><VER>1,0,0,5</VER></u>\r\n<!-- end -->\r\n", "1,0,0,4"),
        1);
    EXPECT_EQ(Ombrelic::CompareUpdateAnswer("<html><body/></html>", "1,0,0,4"), 1);
}

// A moved update address still answers: up to five redirects are followed, over http and https.
TEST(CheckUpdate, FollowsUpToFiveRedirects)
{
    RawHttpServer moved(HttpAnswer(Published("1,0,0,5")));
    const auto redirect = [](const std::string& to) {
        return "HTTP/1.1 301 Moved Permanently\r\nLocation: " + to +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    };
    // Only the second server publishes a version; the first one just points to it.
    RawHttpServer old(redirect(moved.url("/new/update.xml")));
    EXPECT_EQ(CheckUpdateFor(Settings(old.url(kPath)), "1,0,0,5"), 0);
    // The 0 above could also come from a failed request. This 1 shows that the redirect was
    // followed and the version behind it was read.
    EXPECT_EQ(CheckUpdateFor(Settings(old.url(kPath)), "1,0,0,4"), 1);

    // A server that sends the request back to itself forever: no update, and no hang.
    RawHttpServer self(redirect("/again"));
    EXPECT_EQ(CheckUpdateFor(Settings(self.url(kPath)), "1,0,0,4"), 0);
    EXPECT_EQ(self.WaitForRequests(6).size(), 6u); // the first request and five redirects
}

TEST(CheckUpdate, PostsAnEmptyBodyToTheUpdateAddress)
{
    RawHttpServer server(HttpAnswer(Published("1,0,0,5")));
    EXPECT_EQ(CheckUpdateFor(Settings(server.url(kPath)), "1,0,0,5"), 0);
    const auto requests = server.WaitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(requests[0].rfind("POST " + kPath + " HTTP/1.1\r\n", 0), 0u) << requests[0];
    const std::string end = "\r\nContent-Length: 0\r\n\r\n";
    // The blank line after the headers must be the last thing received, so even one byte of body
    // would fail the comparison.
    EXPECT_EQ(requests[0].substr(requests[0].size() - end.size()), end) << requests[0];
}

TEST(CheckUpdate, UsesTheProgramsOwnVersionAndAlwaysReportsIt)
{
    const std::string own = Ombrelic::GetFileVersionText();
    // An empty own version would equal an empty VER, and the case of the same version would then
    // prove little.
    ASSERT_FALSE(own.empty());
    LocalHttpServer same(OmbrelicTest::FixedAnswer(Published(own)));
    // This text has to differ from the program's own version, or the case for a newer version
    // would give 0.
    LocalHttpServer newer(OmbrelicTest::FixedAnswer(Published("1,0,0,6")));
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(OmbrelicTest::ClosedLocalPort()) + kPath;
    struct Case {
        const char* what;
        std::string url;
        int differs;
    };
    const Case cases[] = {
        {"same version", same.url(kPath), 0},
        {"newer version", newer.url(kPath), 1},
        {"no update address: no request", "", 0},
        {"server unreachable", closed, 0},
    };
    for (const Case& c : cases) {
        // The old value must be replaced in every case, also when no request is made or the server
        // cannot be reached.
        std::string reported = "stale";
        EXPECT_EQ(CheckUpdate(Settings(c.url), reported), c.differs) << c.what;
        EXPECT_EQ(reported, own) << c.what;
    }
}

TEST(CheckUpdate, FailedRequestMeansNoUpdate)
{
    OmbrelicTest::TempDir dir;
    const auto certificate = OmbrelicTest::MakeTestCertificate(dir.path(), "update");
    // Every server here would publish another version if the exchange went through.
    const std::string other = Published("9,9,9,9");
    LocalHttpServer untrusted(OmbrelicTest::FixedAnswer(other), certificate);
    RawHttpServer refusing("", RawHttpServer::Behaviour::HangUp);
    RawHttpServer slow("", RawHttpServer::Behaviour::Ignore);
    // The complete document arrives, but it is shorter than the 500 bytes announced, so even
    // readable XML from a broken-off exchange must not count.
    RawHttpServer brokenOff("HTTP/1.1 200 OK\r\nContent-Length: 500\r\nConnection: close\r\n\r\n" +
                            other);
    struct Case {
        const char* what;
        std::string url;
        long timeoutSeconds = 10;
    };
    // The own version differs from the published 9,9,9,9, so an exchange that wrongly succeeded
    // with that document would give 1.
    const Case cases[] = {
        {"unreachable",
         "http://127.0.0.1:" + std::to_string(OmbrelicTest::ClosedLocalPort()) + kPath},
        {"refusing", refusing.url(kPath)},
        {"slower than the time-out", slow.url(kPath), 1},
        {"answer broken off", brokenOff.url(kPath)},
        {"certificate not trusted", untrusted.url(kPath)},
        {"not an http address", "ftp://127.0.0.1" + kPath},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckUpdateFor(Settings(c.url, "", c.timeoutSeconds), "1,0,0,5"), 0) << c.what;
}

// The check runs before the main window shows, so the whole exchange ends at the settings'
// time-out: an answer that trickles in never stalls, yet is cut there and means no update.
TEST(CheckUpdate, ATricklingAnswerIsCutAtTheTimeOut)
{
    // Another version, then blank lines that keep the document well-formed and the answer long.
    const std::string body = Published("9,9,9,9") + std::string(60, '\n');
    const std::string answer = HttpAnswer(body);
    RawHttpServer trickling(answer, RawHttpServer::Behaviour::ByteTrickle);
    const auto whole = RawHttpServer::kByteTricklePause * static_cast<int>(body.size());
    ASSERT_GT(whole, std::chrono::seconds(40));

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(CheckUpdateFor(Settings(trickling.url(kPath), "", 2), "1,0,0,5"), 0);
    // Two seconds are the bound; the rest is room for a slow, busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, whole / 2);
}

TEST(CheckUpdate, WorksOverHttpsWithTheCaFile)
{
    OmbrelicTest::TempDir dir;
    const auto certificate = OmbrelicTest::MakeTestCertificate(dir.path(), "update");
    LocalHttpServer server(OmbrelicTest::FixedAnswer(Published("1,0,0,6")), certificate);
    EXPECT_EQ(CheckUpdateFor(Settings(server.url(kPath), certificate.certFile), "1,0,0,6"), 0);
    // A failed HTTPS exchange would also give the 0 above; this 1 needs the published version to
    // have been read.
    EXPECT_EQ(CheckUpdateFor(Settings(server.url(kPath), certificate.certFile), "1,0,0,5"), 1);
}
