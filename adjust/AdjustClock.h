#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace Ombrelic
{

// The calendar time in whole seconds that names, dated folders and seeds are made from. The
// program uses SystemAdjustClock; tests give a fixed one.
using AdjustClock = std::function<std::time_t()>;

std::time_t SystemAdjustClock();

// The time of the clock, or of the system when the clock is empty.
std::time_t NowFrom(const AdjustClock& clock);

// The local time formatted with strftime's format; empty when the time cannot be converted.
std::string FormatLocalTime(std::time_t when, const char* format);

// The date of the output folder: "%Y%m%d", eight digits.
std::string FormatAdjustDate(std::time_t when);

// The stamp of a taken name: "%H시%M분%S초", for example 14시05분09초.
std::string FormatAdjustTime(std::time_t when);

} // namespace Ombrelic
