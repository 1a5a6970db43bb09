/*
 * Turns the headers of a refused answer into a number of seconds to wait, and that number into the
 * user's message. RateLimitWaitSeconds finds a header with HeaderValue, reads it with Seconds and
 * goes on to the next form when that fails, a date being the last. Its optional result fits
 * RateLimitText, so an unknown wait still gives a message.
 */
#include "imagedown/RateLimitText.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include <curl/curl.h>

namespace Ombrelic
{

namespace
{

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for negative values, which a plain char can
        // hold for bytes above 0x7F.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // HeaderValue splits at '\n' only, so a CRLF line still ends in '\r' here.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The value of the first header line of that name; nothing when there is none.
std::optional<std::string_view> HeaderValue(std::string_view headers, std::string_view name)
{
    std::size_t start = 0;
    while (start < headers.size()) {
        // A last line without '\n' runs to the end of the text; start then lies past the size and
        // the loop ends.
        const std::size_t end = std::min(headers.find('\n', start), headers.size());
        const std::string_view line = headers.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        // Only the first colon splits the line, so a value with a time such as 10:20:30 stays
        // whole.
        if (colon != std::string_view::npos && EqualNoCase(Trimmed(line.substr(0, colon)), name))
            return Trimmed(line.substr(colon + 1));
    }
    return std::nullopt;
}

// "30" or "30.5" (rounded up); nothing for anything else.
std::optional<std::int64_t> Seconds(std::string_view value)
{
    std::int64_t whole = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, whole);
    if (value.empty() || error != std::errc() || whole < 0)
        return std::nullopt;
    if (stop == end)
        return whole;
    // For "30.5" the number stops at the dot and ".5" is left. A lone "." or a tail such as " s"
    // is refused.
    std::string_view fraction(stop, static_cast<std::size_t>(end - stop));
    if (fraction.size() < 2 || fraction.front() != '.')
        return std::nullopt;
    fraction.remove_prefix(1);
    bool bAboveWhole = false;
    for (const char c : fraction) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // One non-zero digit is enough to round up: "30.5" gives 31, "30.00" stays 30.
        bAboveWhole = bAboveWhole || c != '0';
    }
    return whole + (bAboveWhole ? 1 : 0);
}

} // namespace

std::optional<std::int64_t> RateLimitWaitSeconds(const std::string& rawHeaders,
                                                 std::chrono::system_clock::time_point now)
{
    // A reset header that is present but unreadable does not end the search; Retry-After is still
    // tried.
    if (const auto reset = HeaderValue(rawHeaders, "X-RateLimit-Reset")) {
        if (const auto seconds = Seconds(*reset))
            return seconds;
    }
    const auto retry = HeaderValue(rawHeaders, "Retry-After");
    if (!retry)
        return std::nullopt;
    if (const auto seconds = Seconds(*retry))
        return seconds;
    // curl_getdate needs a terminated string, which a view into the headers is not.
    const std::string date(*retry);
    const time_t when = curl_getdate(date.c_str(), nullptr);
    if (when < 0)
        return std::nullopt;
    const auto wait = std::chrono::system_clock::from_time_t(when) - now;
    // Rounding up keeps the user from being told to return too early: 1.2 seconds left gives 2. A
    // date already past gives 0.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
    return seconds > 0 ? seconds : 0;
}

std::string RateLimitText(std::optional<std::int64_t> waitSeconds)
{
    const std::string limit = "검색 서비스의 요청 한도를 넘었습니다. ";
    if (!waitSeconds)
        return limit + "잠시 후에 다시 검색하세요";
    return limit + std::to_string(*waitSeconds) + "초 후에 다시 검색하세요";
}

} // namespace Ombrelic
