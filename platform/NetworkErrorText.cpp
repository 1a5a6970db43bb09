/*
 * Turns a curl failure into the message for the user: KoreanText picks a sentence by code, and
 * NetworkErrorText appends curl's own text or falls back to it.
 */
#include "platform/NetworkErrorText.h"

namespace Ombrelic
{

namespace
{

const char* KoreanText(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return "서버에 연결할 수 없습니다";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "서버를 찾을 수 없습니다";
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "프록시 서버를 찾을 수 없습니다";
    case CURLE_OPERATION_TIMEDOUT:
        return "서버의 응답 시간이 초과되었습니다";
    case CURLE_PEER_FAILED_VERIFICATION:
        return "서버의 인증서를 신뢰할 수 없습니다";
    case CURLE_SSL_CONNECT_ERROR:
        return "서버와 보안 연결을 만들 수 없습니다";
    // Both directions share one sentence; curl's text in parentheses still tells them apart.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return "서버와의 연결이 끊어졌습니다";
    case CURLE_GOT_NOTHING:
        return "서버가 아무 응답도 보내지 않았습니다";
    case CURLE_PARTIAL_FILE:
        return "서버의 응답을 끝까지 받지 못했습니다";
    case CURLE_TOO_MANY_REDIRECTS:
        return "다른 주소로 넘겨진 횟수가 너무 많습니다";
    default:
        // Null tells NetworkErrorText that there is no Korean sentence, so it returns curl's text
        // unchanged, even when empty.
        return nullptr;
    }
}

} // namespace

std::string NetworkErrorText(CURLcode code, const std::string& curlText)
{
    const char* korean = KoreanText(code);
    if (korean == nullptr)
        return curlText;
    return curlText.empty() ? korean : std::string(korean) + " (" + curlText + ")";
}

} // namespace Ombrelic
