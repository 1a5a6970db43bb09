/*
 * Pins down three things about SendPostRequest: the bytes it sends, what it appends to the
 * caller's answer, and the code it returns. RawHttpServer is used where the exact bytes or a
 * broken exchange matter, LocalHttpServer for ordinary answers and HTTPS. The servers live inside
 * each test on the local machine. A result of 0 means that the exchange completed, whatever the
 * HTTP status was.
 */
#include <set>
#include <string>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "RawHttpServer.h"
#include "TestCertificate.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "updatecheck/PostRequest.h"

using Ombrelic::SendPostRequest;
using OmbrelicTest::HttpAnswer;
using OmbrelicTest::RawHttpServer;
using OmbrelicTest::TestSettings;

namespace
{

// One block of 4096 bytes: text, a zero, then bytes that must never reach the answer.
std::string CutBlock(const std::string& text)
{
    // The text may be at most 4095 bytes long, or the unsigned subtraction wraps. For "<first/>"
    // it is 8 bytes, the zero and 4087 fillers, 4096 in all.
    return text + '\0' + std::string(4096 - text.size() - 1, '#');
}

} // namespace

TEST(SendPostRequest, PutsExactlyTheseBytesOnTheWire)
{
    struct Case {
        std::string object;
        std::string body;
    };
    // The first case has no body and must still announce a length of 0. The second checks that the
    // query and the percent escapes go out unchanged.
    const Case cases[] = {
        {"/cs/update/Vistolan/update.xml", ""},
        {"/form/post.php?lang=ko&v=2", "name=%EA%BD%83&n=2"},
    };
    for (const Case& c : cases) {
        // A new server for each case, so its first recorded request belongs to that case.
        RawHttpServer server(HttpAnswer("done"));
        std::string answer;
        ASSERT_EQ(SendPostRequest(TestSettings(), server.url(c.object), c.body, answer), 0);
        EXPECT_EQ(answer, "done");

        // clang-format off
        const std::string expected =
            "POST " + c.object + " HTTP/1.1\r\n"
            "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
            "Accept: text*/*\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0;* Windows NT)\r\n"
            "Content-type: application/x-www-form-urlencoded\r\n"
            "Content-Length: " + std::to_string(c.body.size()) + "\r\n"
            "\r\n" + c.body;
        // clang-format on
        const auto requests = server.WaitForRequests(1);
        // WaitForRequests can come back short after its guard time, so the size is checked before
        // indexing.
        ASSERT_EQ(requests.size(), 1u);
        // Comparing the whole text also fixes the order of the headers and shows that nothing
        // follows the body.
        EXPECT_EQ(requests[0], expected);
    }
}

TEST(SendPostRequest, KeepsEachBlockOfTheAnswerUpToItsFirstZeroAndAppends)
{
    // Two full blocks and a tail of 18 bytes, 8210 in all. Each zero ends only its own block, so
    // the second block's text is still expected after the first one's fillers.
    const std::string body = CutBlock("<first/>") + CutBlock("<second/>") + "<tail/>" +
                             std::string(1, '\0') + "<dropped/>";
    ASSERT_GT(body.size(), 2u * 4096);
    RawHttpServer server(HttpAnswer(body));
    // Text already in the string must survive, which shows that the answer is appended.
    std::string answer = "held:";
    ASSERT_EQ(SendPostRequest(TestSettings(), server.url("/a"), "", answer), 0);
    EXPECT_EQ(answer, "held:<first/><second/><tail/>");
}

TEST(SendPostRequest, ReturnsAnErrorPageLikeAnyOtherAnswer)
{
    OmbrelicTest::LocalHttpServer server(
        OmbrelicTest::FixedAnswer("<html><body>Server Error</body></html>", 500, "text/html"));
    std::string answer;
    EXPECT_EQ(
        SendPostRequest(TestSettings(), server.url("/cs/update/Vistolan/update.xml"), "", answer),
        0);
    EXPECT_EQ(answer, "<html><body>Server Error</body></html>");
}

TEST(SendPostRequest, TalksHttpsToAServerTrustedThroughTheCaFile)
{
    OmbrelicTest::TempDir dir;
    const auto certificate = OmbrelicTest::MakeTestCertificate(dir.path(), "update");
    OmbrelicTest::LocalHttpServer server(OmbrelicTest::FixedAnswer("<u><VER>1</VER></u>"),
                                         certificate);
    std::string answer;
    // The certificate is self-signed, so the file the server presents can also serve as the
    // trusted authority.
    EXPECT_EQ(SendPostRequest(TestSettings(10, certificate.certFile), server.url("/u.xml"), "a=1",
                              answer),
              0);
    EXPECT_EQ(answer, "<u><VER>1</VER></u>");
}

TEST(SendPostRequest, FailedExchangeGivesCurlsCodeAndLeavesTheAnswerEmpty)
{
    OmbrelicTest::TempDir dir;
    const auto certificate = OmbrelicTest::MakeTestCertificate(dir.path(), "untrusted");
    // The loop below passes no CA file, so this certificate has nothing to vouch for it.
    OmbrelicTest::LocalHttpServer untrusted(OmbrelicTest::FixedAnswer("<u/>"), certificate);
    RawHttpServer silent("", RawHttpServer::Behaviour::Ignore);
    RawHttpServer hangUp("", RawHttpServer::Behaviour::HangUp);
    // The announced length never arrives: the first part is not passed on as the answer.
    RawHttpServer brokenOff("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n"
                            "<u><VER>9</VER></u>");
    // A hang-up reads as an empty reply or as a reset, depending on who is faster.
    const std::set<int> hangUpCodes = {CURLE_GOT_NOTHING, CURLE_SEND_ERROR, CURLE_RECV_ERROR};
    struct Case {
        const char* what;
        std::string url;
        std::set<int> codes;
        // Only the server that never answers overrides this, with 1 second, so that the test does
        // not sit out the full ten.
        long timeoutSeconds = 10;
    };
    const Case cases[] = {
        {"nothing listens",
         "http://127.0.0.1:" + std::to_string(OmbrelicTest::ClosedLocalPort()) + "/u.xml",
         {CURLE_COULDNT_CONNECT}},
        {"server hangs up", hangUp.url("/u.xml"), hangUpCodes},
        {"answer broken off", brokenOff.url("/u.xml"), {CURLE_PARTIAL_FILE}},
        {"server never answers", silent.url("/u.xml"), {CURLE_OPERATION_TIMEDOUT}, 1},
        {"certificate not trusted", untrusted.url("/u.xml"), {CURLE_PEER_FAILED_VERIFICATION}},
        {"not an http address", "ftp://127.0.0.1/u.xml", {CURLE_URL_MALFORMAT}},
        {"no address", "", {CURLE_URL_MALFORMAT}},
    };
    for (const Case& c : cases) {
        std::string answer;
        // Only the time-out varies between the cases; each one posts an empty body.
        const int code = SendPostRequest(TestSettings(c.timeoutSeconds), c.url, "", answer);
        EXPECT_EQ(c.codes.count(code), 1u) << c.what << ": " << code;
        // Matters most for the broken-off answer: 19 of the 100 announced bytes did arrive, and
        // none of them may show up here.
        EXPECT_EQ(answer, "") << c.what;
    }
}
