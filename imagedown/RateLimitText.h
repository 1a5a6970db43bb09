#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Ombrelic
{

// Status of an answer that says the key has sent too many requests for now.
constexpr long kTooManyRequestsStatus = 429;

// The wait, in whole seconds (rounded up, never below 0), that an answer's raw header block names:
// X-RateLimit-Reset (seconds until the limit is reset), else Retry-After (seconds, or a date
// measured from `now`). Nothing when neither header holds a usable value.
std::optional<std::int64_t> RateLimitWaitSeconds(const std::string& rawHeaders,
                                                 std::chrono::system_clock::time_point now);

// The one message for a refused request: the limit is reached and when to search again. The
// program does not ask again on its own; the user decides.
std::string RateLimitText(std::optional<std::int64_t> waitSeconds);

} // namespace Ombrelic
