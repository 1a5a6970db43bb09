/*
 * Checks how a refusal with status 429 becomes a message with a waiting time: first the wait read
 * from raw response headers, then the sentence built from it, and last both together through one
 * HTTPS exchange with a local server.
 */
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "SearchTestSupport.h"
#include "imagedown/HttpRequestText.h"
#include "imagedown/RateLimitText.h"

using Ombrelic::RateLimitText;
using Ombrelic::RateLimitWaitSeconds;

TEST(RateLimitWaitSeconds, TakesTheResetTimeElseRetryAfter)
{
    // Sun, 06 Nov 1994 08:49:37 GMT
    const auto now = std::chrono::system_clock::from_time_t(784111777);
    // A numeric reset header wins over Retry-After: the second case gives 7, not 99. Fractions
    // round up, so 1.25 gives 2. As "soon" is no number, Retry-After supplies the 30. A date is
    // measured from `now`: 08:50:37 is 60 seconds after 08:49:37, while 08:40:00 has passed and
    // gives 0, which is still a known wait, unlike nullopt.
    const struct {
        const char* headers;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"HTTP/1.1 429 Too Many Requests\r\nX-RateLimit-Reset: 42\r\n", 42},
        {"HTTP/1.1 429\r\nx-ratelimit-reset:  7 \r\nRetry-After: 99\r\n", 7},
        {"HTTP/1.1 429\r\nX-RateLimit-Reset: 1.25\r\n", 2},
        {"HTTP/1.1 429\r\nRetry-After: 120\r\n", 120},
        {"HTTP/1.1 429\r\nX-RateLimit-Reset: soon\r\nRetry-After: 30\r\n", 30},
        {"HTTP/1.1 429\r\nRetry-After: Sun, 06 Nov 1994 08:50:37 GMT\r\n", 60},
        {"HTTP/1.1 429\r\nRetry-After: Sun, 06 Nov 1994 08:40:00 GMT\r\n", 0},
        {"HTTP/1.1 429\r\nRetry-After: -5\r\n", std::nullopt},
        {"HTTP/1.1 429\r\nX-RateLimit-Remaining: 0\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RateLimitWaitSeconds(c.headers, now), c.seconds) << c.headers;
}

TEST(RateLimitText, SaysTheLimitIsReachedAndHowLongToWait)
{
    EXPECT_EQ(RateLimitText(42), "검색 서비스의 요청 한도를 넘었습니다. 42초 후에 다시 검색하세요");
    EXPECT_EQ(RateLimitText(std::nullopt),
              "검색 서비스의 요청 한도를 넘었습니다. 잠시 후에 다시 검색하세요");
}

TEST(HttpRequestText, ATooManyRequestsAnswerGivesTheWaitOnce)
{
    OmbrelicTest::HttpsTestSetup setup;
    // Counted on the server's thread, read here once the exchange is over.
    std::atomic<int> requests{0};
    OmbrelicTest::LocalHttpServer server(
        [&requests](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.status = 429;
            response.set_header("X-RateLimit-Limit", "100");
            response.set_header("X-RateLimit-Reset", "37");
            response.set_content("slow down", "text/plain");
        },
        setup.certificate);
    std::string answer;
    EXPECT_EQ(Ombrelic::HttpRequestText(setup.settings, server.url("/api/"), answer), 429);
    // The expected text is built from the 37 of the reset header, so the server's own "slow down"
    // must not reach the caller.
    EXPECT_EQ(answer, RateLimitText(37));
    // Not asked again on its own.
    EXPECT_EQ(requests, 1);
}
