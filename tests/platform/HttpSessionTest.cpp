#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "RawHttpServer.h"
#include "TestCertificate.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "platform/HttpSession.h"

using Ombrelic::DeploymentSettings;
using Ombrelic::HttpMethod;
using Ombrelic::HttpRequest;
using Ombrelic::HttpResult;
using Ombrelic::HttpSession;
using Ombrelic::HttpVersion;
using OmbrelicTest::HttpAnswer;
using OmbrelicTest::RawHttpServer;
using OmbrelicTest::TestSettings;

namespace
{

// Sends a request with nothing but its URL set. A null body still reads the answer but discards
// it.
HttpResult Fetch(HttpSession& session, const std::string& url, std::string* body = nullptr)
{
    HttpRequest request;
    request.url = url;
    return session.Perform(request, [body](std::string_view bytes) {
        if (body != nullptr)
            body->append(bytes);
        // Returning true asks for more; false would end the exchange with a write error.
        return true;
    });
}

// Sets an environment variable for one test and takes it away again.
class ScopedEnv
{
  public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { unsetenv(m_name); }

  private:
    // The pointer is used again in the destructor, so the name must live at least as long as this
    // object.
    const char* m_name;
};

} // namespace

TEST(HttpSession, SendsTheRequestLineHeadersAndBodyAsAsked)
{
    // The texts in present and absent are searched for anywhere in the raw request, while
    // requestLine must open it and tail must close it.
    struct Case {
        HttpMethod method;
        HttpVersion version;
        std::string agent;
        std::vector<std::string> headers;
        std::string body;
        std::string requestLine;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        std::string tail;
    };
    // The percent escapes must go out unchanged, neither decoded nor escaped twice. An empty agent
    // means no User-Agent line, and a POST must not gain the form content type that curl adds by
    // itself. The tails include the blank line after the headers, which shows that the body
    // follows directly and that nothing comes after it.
    const Case cases[] = {
        {HttpMethod::Get,
         HttpVersion::Http11,
         "Ombrelic",
         {},
         "",
         "GET /p?q=a%EA%BD%83 HTTP/1.1\r\n",
         {"\r\nUser-Agent: Ombrelic\r\n"},
         {"Content-Length"},
         "\r\n\r\n"},
        // A body of one zero byte travels as it is.
        {HttpMethod::Post,
         HttpVersion::Http10,
         "",
         {"Content-Type: text/plain", "X-A: 1"},
         std::string(1, '\0'),
         "POST /p?q=a%EA%BD%83 HTTP/1.0\r\n",
         {"\r\nContent-Type: text/plain\r\nX-A: 1\r\n", "\r\nContent-Length: 1\r\n"},
         {"User-Agent", "application/x-www-form-urlencoded"},
         std::string("\r\n\r\n\0", 5)},
        // A header line of the request replaces the agent.
        {HttpMethod::Post,
         HttpVersion::Http11,
         "Request",
         {"User-Agent: Mine"},
         "a=1&b=2",
         "POST /p?q=a%EA%BD%83 HTTP/1.1\r\n",
         {"\r\nUser-Agent: Mine\r\n", "Content-Length: 7\r\n"},
         {"Request"},
         "\r\n\r\na=1&b=2"},
    };
    for (const Case& c : cases) {
        // A fresh server for each case makes requests[0] the request of that case.
        RawHttpServer server(HttpAnswer("ok"));
        HttpSession session(TestSettings());
        HttpRequest request;
        request.url = server.url("/p?q=a%EA%BD%83");
        request.method = c.method;
        request.version = c.version;
        request.agent = c.agent;
        request.headers = c.headers;
        request.body = c.body;
        std::string answer;
        const HttpResult result = session.Perform(request, [&](std::string_view bytes) {
            answer.append(bytes);
            return true;
        });
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(answer, "ok");

        const auto requests = server.WaitForRequests(1);
        ASSERT_EQ(requests.size(), 1u);
        const std::string& wire = requests[0];
        EXPECT_EQ(wire.substr(0, c.requestLine.size()), c.requestLine) << wire;
        // The port belongs in the Host line because it is not the default one for HTTP.
        EXPECT_NE(wire.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"),
                  std::string::npos)
            << wire;
        for (const std::string& text : c.present)
            EXPECT_NE(wire.find(text), std::string::npos) << text << " in " << wire;
        for (const std::string& text : c.absent)
            EXPECT_EQ(wire.find(text), std::string::npos) << text << " in " << wire;
        // Without this check a short request would make the unsigned subtraction below wrap
        // around.
        ASSERT_GE(wire.size(), c.tail.size());
        EXPECT_EQ(wire.substr(wire.size() - c.tail.size()), c.tail) << wire;
    }
}

TEST(HttpSession, ReportsTheStatusAndStillDeliversTheBody)
{
    RawHttpServer server(HttpAnswer("<html>missing</html>", 404, "text/html"));
    HttpSession session(TestSettings());
    std::string body;
    const HttpResult result = Fetch(session, server.url("/x"), &body);
    // ok() speaks of the transfer alone: an error status from the server is still a completed
    // exchange, and callers must look at the status themselves.
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.status, 404);
    EXPECT_EQ(body, "<html>missing</html>");
}

TEST(HttpSession, FailuresGiveCurlsCodeAndMessage)
{
    RawHttpServer silent("", RawHttpServer::Behaviour::Ignore);
    RawHttpServer hangUp("", RawHttpServer::Behaviour::HangUp);
    RawHttpServer shortBody("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n"
                            "0123456789");
    // A hang-up reads as an empty reply or as a reset, depending on who is faster.
    const std::set<CURLcode> hangUpCodes = {CURLE_GOT_NOTHING, CURLE_SEND_ERROR, CURLE_RECV_ERROR};
    struct Case {
        std::string url;
        std::set<CURLcode> codes;
        long timeoutSeconds = 10;
        bool korean = true; // a failure a user meets is told in Korean, curl's text after it
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(OmbrelicTest::ClosedLocalPort()) + "/x",
         {CURLE_COULDNT_CONNECT}},
        {silent.url("/x"), {CURLE_OPERATION_TIMEDOUT}, 1},
        {hangUp.url("/x"), hangUpCodes},
        {shortBody.url("/x"), {CURLE_PARTIAL_FILE}},
        {"ftp://127.0.0.1/x", {CURLE_URL_MALFORMAT}, 10, false},
        {"127.0.0.1/x", {CURLE_URL_MALFORMAT}, 10, false},
    };
    for (const Case& c : cases) {
        HttpSession session(TestSettings(c.timeoutSeconds));
        const HttpResult result = Fetch(session, c.url);
        EXPECT_EQ(c.codes.count(result.code), 1u) << c.url << ": " << result.error;
        EXPECT_FALSE(result.error.empty()) << c.url;
        // Korean text is bytes above 0x7F; curl's own text is ASCII, in parentheses at the end.
        const bool startsKorean =
            !result.error.empty() && static_cast<unsigned char>(result.error.front()) >= 0x80;
        EXPECT_EQ(startsKorean, c.korean) << c.url << ": " << result.error;
        if (c.korean) {
            EXPECT_NE(result.error.find(" ("), std::string::npos) << result.error;
            EXPECT_EQ(result.error.back(), ')') << result.error;
        }
    }
}

// The time-out of the settings ends a stalled exchange, not a slow one: an answer that keeps
// coming, piece by piece, may take longer in all.
TEST(HttpSession, ASlowButSteadyAnswerOutlastsTheTimeOut)
{
    // Long enough that the pauses between the pieces add up to more than two seconds. With the
    // limit set to one second, a limit on the whole exchange would cut this answer short.
    const std::string body(200000, 'x');
    RawHttpServer slow(HttpAnswer(body), RawHttpServer::Behaviour::Trickle);
    HttpSession session(TestSettings(1));
    std::string received;
    const auto started = std::chrono::steady_clock::now();
    const HttpResult result = Fetch(session, slow.url("/x"), &received);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(received, body);
    // The pauses alone add up to well past the one-second time-out.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

// A request may bound its whole exchange: the same steady answer is then cut at that bound, and
// the session's next exchange has the usual one again.
TEST(HttpSession, ARequestsOwnBoundCutsASteadyAnswer)
{
    const std::string body(200000, 'x');
    RawHttpServer slow(HttpAnswer(body), RawHttpServer::Behaviour::Trickle);
    HttpSession session(TestSettings(10));
    HttpRequest request;
    request.url = slow.url("/x");
    request.wholeExchangeSeconds = 1;
    std::string received;
    const HttpResult cut = session.Perform(request, [&received](std::string_view bytes) {
        received.append(bytes);
        return true;
    });
    EXPECT_EQ(cut.code, CURLE_OPERATION_TIMEDOUT) << cut.error;
    EXPECT_LT(received.size(), body.size());

    received.clear();
    const HttpResult whole = Fetch(session, slow.url("/x"), &received);
    EXPECT_TRUE(whole.ok()) << whole.error;
    EXPECT_EQ(received, body);
}

TEST(HttpSession, SinkEndsTheExchangeAndTheSessionStaysUsable)
{
    RawHttpServer server(HttpAnswer("abc"));
    HttpSession session(TestSettings());
    HttpRequest request;
    request.url = server.url("/x");

    // A false return from the sink surfaces as curl's write error, so a caller that stops on
    // purpose sees a failed result and not a short success.
    EXPECT_EQ(session.Perform(request, [](std::string_view) { return false; }).code,
              CURLE_WRITE_ERROR);
    // The sink is called from within curl, yet its exception must reach the caller of Perform with
    // its type intact instead of becoming an error code.
    EXPECT_THROW(
        session.Perform(request,
                        [](std::string_view) -> bool { throw std::runtime_error("disk full"); }),
        std::runtime_error);
    // The same session is used after both broken exchanges; receiving exactly "abc" shows that
    // neither the refusal nor the exception lingers.
    std::string body;
    EXPECT_TRUE(Fetch(session, server.url("/x"), &body).ok());
    EXPECT_EQ(body, "abc");
}

TEST(HttpSession, TrustsTheSystemStoreAndTheExtraCaFile)
{
    OmbrelicTest::TempDir dir;
    // The two certificates are unrelated: the server presents the first, and the second serves as
    // a trusted file that does not help.
    const auto served = OmbrelicTest::MakeTestCertificate(dir.path(), "served");
    const auto other = OmbrelicTest::MakeTestCertificate(dir.path(), "other");
    OmbrelicTest::LocalHttpServer server(OmbrelicTest::FixedAnswer("secure"), served);
    // Stands in for a system store that knows the server, so that trust from the store can be
    // tested without touching the real one.
    const std::string systemWithServed = dir.file("system-with-served.pem");
    OmbrelicTest::WriteBytes(systemWithServed, OmbrelicTest::ReadBytes(served.certFile));

    struct Case {
        const char* what;
        std::string caFile;
        std::string systemBundle; // empty: the real system store
        CURLcode code;
    };
    // The fourth case shows that the extra file adds to the system store: the file does not cover
    // the server, yet the store still does. In the last case a missing file is an error of its own
    // and is not quietly ignored in favour of the system store.
    const Case cases[] = {
        {"system store only", "", "", CURLE_PEER_FAILED_VERIFICATION},
        {"extra file trusts the server", served.certFile, "", CURLE_OK},
        {"extra file of another issuer", other.certFile, "", CURLE_PEER_FAILED_VERIFICATION},
        {"system store kept beside the extra file", other.certFile, systemWithServed, CURLE_OK},
        {"extra file unreadable", dir.file("absent.pem"), "", CURLE_SSL_CACERT_BADFILE},
    };
    for (const Case& c : cases) {
        const DeploymentSettings settings = TestSettings(10, c.caFile);
        // The constructor with one argument uses the real system store, which cannot know the
        // certificate made for this test.
        HttpSession session =
            c.systemBundle.empty() ? HttpSession(settings) : HttpSession(settings, c.systemBundle);
        std::string body;
        const HttpResult result = Fetch(session, server.url("/x"), &body);
        EXPECT_EQ(result.code, c.code) << c.what << ": " << result.error;
        // When verification fails, no byte of the answer may reach the sink.
        EXPECT_EQ(body, c.code == CURLE_OK ? "secure" : "") << c.what;
    }
}

TEST(HttpSession, TakesTheProxyFromTheEnvironment)
{
    RawHttpServer proxy(HttpAnswer("via proxy"));
    // Set before the session exists and kept until the test ends, so the proxy is in force for the
    // whole exchange.
    const ScopedEnv env("http_proxy", proxy.url(""));
    HttpSession session(TestSettings());
    std::string body;
    // Names under .invalid never resolve, so an answer can only have come through the proxy.
    const HttpResult result = Fetch(session, "http://update.invalid/cs/update.xml", &body);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(body, "via proxy");
    const auto requests = proxy.WaitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    // A proxy is sent the full URL in the request line, where a server would see the path alone.
    // Searching backwards from position 0 tests whether the request starts with this text.
    EXPECT_EQ(requests[0].rfind("GET http://update.invalid/cs/update.xml HTTP/1.1\r\n", 0), 0u)
        << requests[0];
}

TEST(HttpSession, ShowsTheHeadOfTheAnswerBeforeItsBody)
{
    // An absent contentLength means the server announced none, which differs from an announced
    // length of 0.
    struct Case {
        const char* what;
        std::string answer;
        long status;
        std::optional<std::uint64_t> contentLength;
        std::string body;
    };
    const Case cases[] = {
        {"length announced", HttpAnswer("abc", 200, "image/png"), 200, 3, "abc"},
        {"no length: the body runs to the end of the connection",
         "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\nabcdef", 200,
         std::nullopt, "abcdef"},
        {"length 0, no body", HttpAnswer("", 200), 200, 0, ""},
        {"error page", HttpAnswer("<html/>", 404, "text/html"), 404, 7, "<html/>"},
    };
    for (const Case& c : cases) {
        RawHttpServer server(c.answer);
        HttpSession session(TestSettings());
        HttpRequest request;
        request.url = server.url("/x");
        // Both callbacks write to one list, so their order can be checked as well as their
        // contents.
        std::vector<std::string> events;
        std::optional<Ombrelic::HttpResponseHead> seen;
        const HttpResult result = session.Perform(
            request,
            [&](const Ombrelic::HttpResponseHead& head) {
                events.push_back("head");
                seen = head;
                return true;
            },
            [&](std::string_view bytes) {
                events.push_back("body:" + std::string(bytes));
                return true;
            });
        ASSERT_TRUE(result.ok()) << c.what << ": " << result.error;
        ASSERT_TRUE(seen) << c.what;
        EXPECT_EQ(seen->status, c.status) << c.what;
        EXPECT_EQ(seen->contentLength, c.contentLength) << c.what;
        // The head keeps the status line in front of the header lines, and the result carries the
        // same text.
        EXPECT_EQ(seen->headers.rfind("HTTP/1.1 ", 0), 0u) << c.what;
        EXPECT_NE(seen->headers.find("Connection: close\r\n"), std::string::npos) << c.what;
        EXPECT_EQ(result.headers, seen->headers) << c.what;
        // Guards the call of front() below, which is undefined on an empty list.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "head") << c.what;
        std::string body;
        // The body may arrive in several pieces, so they are joined from index 1 on, after the
        // head, with the 5 characters of "body:" cut off. For an empty body the loop does not run.
        for (std::size_t i = 1; i < events.size(); ++i)
            body += events[i].substr(5);
        EXPECT_EQ(body, c.body) << c.what;
    }
}

TEST(HttpSession, AHeadRefusedEndsTheExchangeBeforeAnyBody)
{
    // The empty body is the harder case: no body bytes follow that could trigger the stop, so the
    // refusal has to take effect from the head alone.
    for (const std::string& body : {std::string("abc"), std::string()}) {
        RawHttpServer server(HttpAnswer(body, 404));
        HttpSession session(TestSettings());
        HttpRequest request;
        request.url = server.url("/x");
        bool bodySeen = false;
        const HttpResult result = session.Perform(
            request, [](const Ombrelic::HttpResponseHead&) { return false; },
            [&](std::string_view) {
                bodySeen = true;
                return true;
            });
        EXPECT_EQ(result.code, CURLE_WRITE_ERROR) << "body '" << body << "'";
        // The status is filled in although the exchange was broken off, so a caller can still tell
        // why it refused the head.
        EXPECT_EQ(result.status, 404);
        EXPECT_FALSE(bodySeen);
    }
}

TEST(HttpSession, FollowsRedirectsOnlyWhenAskedBoundedAndOverHttpOnly)
{
    // The server builds redirect chains of any wanted length, plus two that lead away from HTTP.
    OmbrelicTest::LocalHttpServer server(
        [](const httplib::Request& request, httplib::Response& response) {
            const std::string& path = request.path;
            if (path == "/picture") {
                response.set_header("X-Final", "yes");
                response.set_content("picture", "image/jpeg");
            } else if (path.rfind("/hop", 0) == 0) {
                // /hopN leads to /hop(N-1), /hop0 to the picture.
                const int n = std::stoi(path.substr(4));
                response.set_redirect(n == 0 ? "/picture" : "/hop" + std::to_string(n - 1));
            } else if (path == "/to-file") {
                response.set_redirect("file:///etc/passwd");
            } else if (path == "/to-ftp") {
                response.set_redirect("ftp://127.0.0.1/x");
            }
        });
    struct Case {
        std::string path;
        long maxRedirects;
        CURLcode code;
        long status;
        std::string body;
    };
    // The path /hop4 takes five redirects, through hop3, hop2, hop1 and hop0 to the picture, which
    // just fits the limit of 5; /hop5 needs six and fails. A limit of 0 means redirects are not
    // followed, so the 302 itself is a successful result. Where following fails, the status stays
    // that of the last redirect received.
    const Case cases[] = {
        {"/hop0", 0, CURLE_OK, 302, ""},
        {"/hop0", 5, CURLE_OK, 200, "picture"},
        {"/hop4", 5, CURLE_OK, 200, "picture"},
        {"/hop5", 5, CURLE_TOO_MANY_REDIRECTS, 302, ""},
        {"/to-file", 5, CURLE_UNSUPPORTED_PROTOCOL, 302, ""},
        {"/to-ftp", 5, CURLE_UNSUPPORTED_PROTOCOL, 302, ""},
    };
    for (const Case& c : cases) {
        HttpSession session(TestSettings());
        HttpRequest request;
        request.url = server.url(c.path);
        request.maxRedirects = c.maxRedirects;
        std::string body;
        const HttpResult result = session.Perform(request, [&](std::string_view bytes) {
            body.append(bytes);
            return true;
        });
        EXPECT_EQ(result.code, c.code) << c.path << ": " << result.error;
        EXPECT_EQ(result.status, c.status) << c.path;
        // The body is compared only for completed exchanges; a broken one promises no more than
        // its code and status.
        if (c.code == CURLE_OK) {
            EXPECT_EQ(body, c.body) << c.path;
        }
        if (c.status == 200) {
            // The headers are those of the picture's answer alone.
            EXPECT_NE(result.headers.find("X-Final: yes"), std::string::npos) << c.path;
            EXPECT_EQ(result.headers.find("Location"), std::string::npos) << c.path;
        }
    }
}

TEST(HttpSession, AStopRequestEndsAnExchangeWithASilentServer)
{
    RawHttpServer silent("", RawHttpServer::Behaviour::Ignore);
    // The time-out of 60 seconds is far longer than the 200 milliseconds before the stop, so the
    // stop request is what ends the exchange.
    HttpSession session(TestSettings(60));
    std::stop_source stop;
    HttpRequest request;
    request.url = silent.url("/x");
    request.cancel = stop.get_token();
    // The pause lets the exchange get under way first, so that the stop reaches a session already
    // waiting for its answer.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    // The sink is an empty function, which is enough here because the server sends nothing to pass
    // on.
    const HttpResult result = session.Perform(request, Ombrelic::HttpBodySink());
    // The thread refers to the local stop source and must finish before that goes away; destroying
    // a thread that was not joined would also end the program.
    stopper.join();
    EXPECT_EQ(result.code, CURLE_ABORTED_BY_CALLBACK) << result.error;
}
