#pragma once

#include <cstddef>
#include <stop_token>
#include <string>

#include "platform/DeploymentSettings.h"

namespace Ombrelic
{

// Largest search answer taken: a page of 60 hits is some 60 KB, so this only stops a server
// from filling the memory.
constexpr std::size_t kMaxAnswerBytes = 8 * 1024 * 1024;

// Text shown for an answer with a status other than 200.
inline constexpr char kCommunicationErrorText[] = "통신오류발생";

// True when the raw header block declares UTF-8 in one of the four spellings the service
// has been seen to use ("charset=UTF-8", "charset=utf-8", "CHARSET=UTF-8", "CHARSET=utf-8");
// any other spelling, such as "Charset=utf-8", does not count.
bool IsUtf8Answer(const std::string& rawHeaders);

// One search exchange with the service: a POST over HTTP/1.0 carrying the form content type,
// the browser User-Agent and a body of one zero byte, with the connect and overall time-outs of
// the settings. Redirects are not followed.
//
// Returns 0 when the answer was read: `answer` then holds its body with every line feed
// removed (a carriage return stays), as UTF-8; a body not declared UTF-8 is read as code page
// 949 and converted. Any other status: that status, the body unread, `answer` =
// "통신오류발생", except status 429 (too many requests), which gives RateLimitText with the wait
// the answer names. A failure of the client (no connection, time-out, TLS, a body cut short, an
// answer over kMaxAnswerBytes, a stop request): -1, `answer` = curl's message for it, at most 254
// bytes. A stop request ends the exchange within about a second, also while the server is silent.
int HttpRequestText(const DeploymentSettings& settings, const std::string& url, std::string& answer,
                    std::stop_token cancel = {});

} // namespace Ombrelic
