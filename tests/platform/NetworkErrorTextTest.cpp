/*
 * Runs one table of curl failures through NetworkErrorText and compares the text a user would see.
 * Where the code has a Korean sentence, that comes first and curl's own text follows in
 * parentheses; the other codes give curl's text unchanged.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/NetworkErrorText.h"

namespace
{

TEST(NetworkErrorText, CommonFailuresInKoreanWithCurlsTextAfter)
{
    struct Case {
        CURLcode code;
        const char* curlText;
        const char* shown;
    };
    const Case cases[] = {
        {CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 1",
         "서버에 연결할 수 없습니다 (Failed to connect to 127.0.0.1 port 1)"},
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: nowhere.invalid",
         "서버를 찾을 수 없습니다 (Could not resolve host: nowhere.invalid)"},
        {CURLE_OPERATION_TIMEDOUT, "Operation timed out",
         "서버의 응답 시간이 초과되었습니다 (Operation timed out)"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate",
         "서버의 인증서를 신뢰할 수 없습니다 (SSL certificate problem: self-signed certificate)"},
        {CURLE_RECV_ERROR, "Connection reset by peer",
         "서버와의 연결이 끊어졌습니다 (Connection reset by peer)"},
        {CURLE_TOO_MANY_REDIRECTS, "Maximum (5) redirects followed",
         "다른 주소로 넘겨진 횟수가 너무 많습니다 (Maximum (5) redirects followed)"},
        // No curl text: the sentence alone.
        {CURLE_COULDNT_CONNECT, "", "서버에 연결할 수 없습니다"},
        // Failures no user meets from the network keep curl's text.
        {CURLE_URL_MALFORMAT, "URL using bad/illegal format", "URL using bad/illegal format"},
        {CURLE_ABORTED_BY_CALLBACK, "Callback aborted", "Callback aborted"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch. The streamed code names the failing
    // row, except that CURLE_COULDNT_CONNECT stands in two rows, which the printed strings tell
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(Ombrelic::NetworkErrorText(c.code, c.curlText), c.shown) << c.code;
}

} // namespace
