#pragma once

#include <cstdint>

namespace Ombrelic
{

constexpr std::int32_t kHitsPerPage = 60;
constexpr std::int32_t kMaxPages = 5;

// True when nPage is above 1.
bool HasPreviousPage(std::int32_t nPage);

// True when the total reaches past page nPage and page nPage + 1 is still one of the five:
// total 60 has no page 2, total 61 has, total 1000 ends at page 5.
bool HasNextPage(std::int32_t nPage, std::int32_t nTotal);

} // namespace Ombrelic
