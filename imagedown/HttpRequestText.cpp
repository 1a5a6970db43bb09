#include "imagedown/HttpRequestText.h"

#include <algorithm>
#include <array>

#include "imagedown/RateLimitText.h"
#include "platform/Cp949Text.h"
#include "platform/HttpSession.h"

namespace Ombrelic
{

namespace
{

constexpr std::size_t kMaxMessageBytes = 254;

// The agent the service has always seen from this program; two blanks before "like".
constexpr char kUserAgent[] = "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; "
                              "rv:11.0)  like Gecko";

// Cuts a message to the byte limit without splitting a UTF-8 character.
std::string CutMessage(const std::string& message)
{
    if (message.size() <= kMaxMessageBytes)
        return message;
    std::size_t end = kMaxMessageBytes;
    while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80)
        --end;
    return message.substr(0, end);
}

} // namespace

bool IsUtf8Answer(const std::string& rawHeaders)
{
    constexpr std::array<const char*, 4> kForms = {"charset=UTF-8", "charset=utf-8",
                                                   "CHARSET=UTF-8", "CHARSET=utf-8"};
    return std::any_of(kForms.begin(), kForms.end(), [&](const char* form) {
        return rawHeaders.find(form) != std::string::npos;
    });
}

int HttpRequestText(const DeploymentSettings& settings, const std::string& url, std::string& answer,
                    std::stop_token cancel)
{
    HttpSession session(settings);
    HttpRequest request;
    request.url = url;
    request.method = HttpMethod::Post;
    request.version = HttpVersion::Http10;
    // No Accept line: the service has never been sent one.
    request.headers = {"Content-Type: application/x-www-form-urlencoded", kUserAgent, "Accept:"};
    request.body = std::string(1, '\0');
    request.cancel = std::move(cancel);

    std::string body;
    bool tooLong = false;
    const HttpResult result = session.Perform(
        request,
        // Only the answer of status 200 is read.
        [](const HttpResponseHead& head) { return head.status == 200; },
        [&](std::string_view bytes) {
            tooLong = body.size() + bytes.size() > kMaxAnswerBytes;
            if (!tooLong)
                body.append(bytes);
            return !tooLong;
        });

    if (result.status != 0 && result.status != 200 &&
        (result.ok() || result.code == CURLE_WRITE_ERROR)) {
        // Told to wait, the user learns for how long; nothing asks again on its own.
        answer = result.status == kTooManyRequestsStatus
                     ? RateLimitText(
                           RateLimitWaitSeconds(result.headers, std::chrono::system_clock::now()))
                     : kCommunicationErrorText;
        return static_cast<int>(result.status);
    }
    if (!result.ok()) {
        answer = CutMessage(tooLong ? "The answer is larger than " +
                                          std::to_string(kMaxAnswerBytes) + " bytes"
                                    : result.error);
        return -1;
    }
    std::string text = IsUtf8Answer(result.headers) ? std::move(body) : Cp949ToUtf8(body);
    std::erase(text, '\n');
    answer = std::move(text);
    return 0;
}

} // namespace Ombrelic
