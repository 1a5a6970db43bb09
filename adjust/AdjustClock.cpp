/*
 * Supplies the current time from a replaceable clock and turns it into local date and time texts.
 */
#include "AdjustClock.h"

namespace Ombrelic
{

std::time_t SystemAdjustClock()
{
    return std::time(nullptr);
}

std::time_t NowFrom(const AdjustClock& clock)
{
    return clock ? clock() : SystemAdjustClock();
}

std::string FormatLocalTime(std::time_t when, const char* format)
{
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return {};
    char text[64];
    // strftime returns 0 when the text and its terminator exceed the 64 bytes, which makes the
    // result empty.
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

std::string FormatAdjustDate(std::time_t when)
{
    return FormatLocalTime(when, "%Y%m%d");
}

std::string FormatAdjustTime(std::time_t when)
{
    return FormatLocalTime(when, "%H시%M분%S초");
}

} // namespace Ombrelic
