/*
 * Sends searches over HTTPS to local servers and checks both directions of the exchange. The
 * search state first begins a step, which fixes the page, and the request function then carries
 * that step out and settles the state by the outcome. The first two tests follow this pair of
 * calls. The others call the text request underneath directly, for character sets, line ends and
 * failures. Results are 0 for success, the HTTP status for a refusal and -1 when no complete
 * answer arrived.
 */
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "RawHttpServer.h"
#include "SearchTestSupport.h"
#include "imagedown/HttpRequestText.h"
#include "imagedown/ImageSearchState.h"
#include "imagedown/StartSearchRequest.h"

using Ombrelic::HttpRequestText;
using Ombrelic::ImageSearchState;
using Ombrelic::StartSearchRequest;
using OmbrelicTest::HttpsTestSetup;
using OmbrelicTest::LocalHttpServer;

namespace
{

// A stand-in for the search service that keeps the last request it saw.
struct RecordingService {
    // The answer is copied into the handler, so it stays valid after the constructor returns.
    explicit RecordingService(const HttpsTestSetup& setup, std::string answer = R"({"total":0})")
        : server(
              [this, answer](const httplib::Request& request, httplib::Response& response) {
                  {
                      const std::lock_guard lock(mutex);
                      // A later request overwrites an earlier one, so read this after the call
                      // under test has returned.
                      seen = request;
                  }
                  response.set_content(answer, "application/json; charset=utf-8");
              },
              setup.certificate)
    {
    }

    std::mutex mutex;
    // Empty until a request arrives, which lets a test tell "never asked" from "asked wrongly".
    std::optional<httplib::Request> seen;
    // Declared last, so the mutex and the stored request are there before the handler can run and
    // are destroyed after the server.
    LocalHttpServer server;
};

// Points a copy of the setup's settings at a local port; the setup itself stays unchanged for the
// next server.
Ombrelic::DeploymentSettings SettingsFor(const HttpsTestSetup& setup, int port)
{
    Ombrelic::DeploymentSettings settings = setup.settings;
    settings.searchHost = "127.0.0.1:" + std::to_string(port);
    return settings;
}

} // namespace

TEST(StartSearchRequest, SendsTheServiceItsRequestLineQueryAndHeaders)
{
    struct Case {
        std::string keyword;
        std::string q; // as the query carries it
    };
    const Case cases[] = {{"꽃", "%EA%BD%83"}, {"cat&key=x", "cat%26key%3Dx"}, {"sky", "sky"}};
    HttpsTestSetup setup;
    for (const Case& c : cases) {
        // A fresh service for each keyword, so a request left from the previous case cannot
        // satisfy the checks.
        RecordingService service(setup, R"({"total":5,"hits":[]})");
        const auto settings = SettingsFor(setup, service.server.port());
        ImageSearchState state;
        const auto step = state.BeginSearch(c.keyword);
        std::string answer;
        ASSERT_EQ(StartSearchRequest(settings, state, step, answer), 0) << answer;
        EXPECT_EQ(answer, R"({"total":5,"hits":[]})");

        // The handler stores the request on a server thread, so the lock is held for as long as
        // the reference below is used.
        const std::lock_guard lock(service.mutex);
        ASSERT_TRUE(service.seen) << c.keyword;
        const httplib::Request& request = *service.seen;
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.version, "HTTP/1.0");
        // The target is compared undecoded, which catches changes in the order or escaping of the
        // parameters that the decoded values below would hide.
        EXPECT_EQ(request.target, "/api/?key=31846027-e5c09a7d3b1f46e82a0c95d7b&q=" + c.q +
                                      "&image_type=photo&page=1&per_page=60");
        // The keyword arrives whole as q, and adds no other key.
        EXPECT_EQ(request.get_param_value("q"), c.keyword);
        EXPECT_EQ(request.get_param_value_count("key"), 1u);
        // With "cat&key=x" an unescaped ampersand would end q early and bring in a second key.
        EXPECT_EQ(request.get_param_value_count("q"), 1u);
        EXPECT_EQ(request.get_header_value("Host"),
                  "127.0.0.1:" + std::to_string(service.server.port()));
        EXPECT_EQ(request.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(request.get_header_value_count("User-Agent"), 1u);
        EXPECT_EQ(request.get_header_value("User-Agent"),
                  "Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0)  like Gecko");
        EXPECT_FALSE(request.has_header("Accept"));
        // The body is a single zero byte, not an empty one, and the length header has to agree
        // with it.
        EXPECT_EQ(request.get_header_value("Content-Length"), "1");
        EXPECT_EQ(request.body, std::string(1, '\0'));
    }
}

TEST(StartSearchRequest, AsksForThePageOfTheStepAndKeepsThePageOnFailure)
{
    HttpsTestSetup setup;
    RecordingService service(setup);
    ImageSearchState state;
    state.m_strKeyword = "sky";
    // A total of 1000 at 60 hits a page leaves pages after the second, so the state has a next
    // page to begin.
    state.m_nTotal = 1000;
    state.m_nPage = 2;
    std::string answer;
    auto step = state.BeginNextPage();
    ASSERT_EQ(StartSearchRequest(SettingsFor(setup, service.server.port()), state, step, answer),
              0);
    EXPECT_EQ(state.m_nPage, 3);
    {
        const std::lock_guard lock(service.mutex);
        EXPECT_EQ(service.seen->get_param_value("page"), "3");
    }

    LocalHttpServer missing(OmbrelicTest::FixedAnswer("gone", 404), setup.certificate);
    step = state.BeginNextPage();
    // Beginning the step raises the page at once, before anything is sent. It is 4 here, and the
    // 404 has to bring it back to 3, the last page that loaded.
    EXPECT_EQ(state.m_nPage, 4);
    EXPECT_EQ(StartSearchRequest(SettingsFor(setup, missing.port()), state, step, answer), 404);
    EXPECT_EQ(answer, "통신오류발생");
    EXPECT_EQ(state.m_nPage, 3);
}

TEST(HttpRequestText, ReadsTheAnswerAsUtf8OrAsCodePage949ByTheCharsetHeader)
{
    struct Case {
        const char* contentType;
        std::string extraHeader;
        std::string body;
        std::string text;
    };
    const std::string utf8 = "{\"tags\":\"꽃\"}";
    // These two bytes are "꽃" in code page 949. Read as UTF-8 they would be invalid, so a wrong
    // choice of character set shows in the result.
    const std::string cp949 = "{\"tags\":\"\xB2\xC9\"}";
    // The text passes unchanged only when the headers contain one of four spellings: charset= or
    // CHARSET= followed by utf-8 or UTF-8. Mixed case such as "Charset=" or "Utf-8" falls back to
    // code page 949 and is converted. The X-Note case finds the declaration in an unrelated
    // header. Removing line feeds turns "\r\n" into "\r".
    const Case cases[] = {
        {"application/json; charset=utf-8", "", utf8, utf8},
        {"application/json; charset=UTF-8", "", utf8, utf8},
        {"application/json; CHARSET=UTF-8", "", utf8, utf8},
        {"application/json; CHARSET=utf-8", "", utf8, utf8},
        // Any other spelling is no UTF-8 declaration.
        {"application/json; Charset=utf-8", "", cp949, utf8},
        {"application/json; charset=Utf-8", "", cp949, utf8},
        {"application/json", "", cp949, utf8},
        {"application/json; charset=euc-kr", "", cp949, utf8},
        // The rule looks at the whole header block.
        {"application/json", "charset=utf-8", utf8, utf8},
        // Line feeds go, carriage returns stay.
        {"application/json; charset=utf-8", "", "{\r\n\"total\":\n1}\n", "{\r\"total\":1}"},
        {"text/plain", "", "", ""},
    };
    HttpsTestSetup setup;
    for (const Case& c : cases) {
        LocalHttpServer server(
            [&c](const httplib::Request&, httplib::Response& response) {
                if (!c.extraHeader.empty())
                    response.set_header("X-Note", c.extraHeader);
                response.set_content(c.body, c.contentType);
            },
            setup.certificate);
        // Old text in the output must be replaced, even by the empty body of the last case.
        std::string answer = "left over";
        EXPECT_EQ(HttpRequestText(setup.settings, server.url("/api/"), answer), 0)
            << c.contentType << ": " << answer;
        EXPECT_EQ(answer, c.text) << c.contentType;
    }
}

TEST(HttpRequestText, ReportsTheStatusOrTheClientsMessage)
{
    HttpsTestSetup setup;
    // A second setup with a certificate of its own, used as the trusted one in the last case so
    // that checking the server's certificate fails.
    const HttpsTestSetup otherIssuer;
    LocalHttpServer notFound(OmbrelicTest::FixedAnswer("<html>404</html>", 404, "text/html"),
                             setup.certificate);
    LocalHttpServer serverError(OmbrelicTest::FixedAnswer("", 500), setup.certificate);
    // The body stops in the middle of the JSON; the caller must get -1 and a message, not the
    // partial text.
    LocalHttpServer cut(
        [](const httplib::Request&, httplib::Response& response) {
            OmbrelicTest::SendCutBody(response, 1000, R"({"total":1,"hits":[)");
        },
        setup.certificate);
    LocalHttpServer huge(
        [](const httplib::Request&, httplib::Response& response) {
            // One byte over the limit, the smallest answer that has to be refused.
            response.set_content(std::string(Ombrelic::kMaxAnswerBytes + 1, ' '),
                                 "application/json; charset=utf-8");
        },
        setup.certificate);
    OmbrelicTest::RawHttpServer silent("", OmbrelicTest::RawHttpServer::Behaviour::Ignore);

    struct Case {
        const char* what;
        std::string url;
        int result;
        long timeoutSeconds;
        // Empty keeps the setup's own certificate file.
        std::string caFile;
    };
    const std::string closed =
        "https://127.0.0.1:" + std::to_string(OmbrelicTest::ClosedLocalPort()) + "/api/";
    // The silent server gets a time-out of 1 second so that the test does not sit out the 10
    // seconds given to the others. Its case, the refused connection, the cut or oversized body and
    // the unknown issuer all yield -1, since no usable answer came in.
    const Case cases[] = {
        {"status 404", notFound.url("/api/"), 404, 10, ""},
        {"status 500", serverError.url("/api/"), 500, 10, ""},
        {"connection refused", closed, -1, 10, ""},
        {"server silent past the time-out",
         "https://127.0.0.1:" + std::to_string(silent.port()) + "/api/", -1, 1, ""},
        {"body cut short", cut.url("/api/"), -1, 10, ""},
        {"answer too large", huge.url("/api/"), -1, 10, ""},
        {"certificate of an unknown issuer", notFound.url("/api/"), -1, 10,
         otherIssuer.certificate.certFile},
    };
    for (const Case& c : cases) {
        Ombrelic::DeploymentSettings settings = setup.settings;
        settings.timeoutSeconds = c.timeoutSeconds;
        if (!c.caFile.empty())
            settings.caFile = c.caFile;
        std::string answer = "left over";
        EXPECT_EQ(HttpRequestText(settings, c.url, answer), c.result) << c.what << ": " << answer;
        // A status gives the fixed communication error text and hides the server's page. A result
        // of -1 gives a message that varies with the cause, so only its presence and its limit of
        // 254 bytes are checked.
        if (c.result > 0) {
            EXPECT_EQ(answer, "통신오류발생") << c.what;
        } else {
            EXPECT_FALSE(answer.empty()) << c.what;
            EXPECT_NE(answer, "left over") << c.what;
            EXPECT_LE(answer.size(), 254u) << c.what;
        }
    }
}
