#include "imagedown/SearchPaging.h"

namespace Ombrelic
{

bool HasPreviousPage(std::int32_t nPage)
{
    return nPage > 1;
}

bool HasNextPage(std::int32_t nPage, std::int32_t nTotal)
{
    // In 64 bits, so that no page number or total can overflow the product.
    return static_cast<std::int64_t>(nTotal) > static_cast<std::int64_t>(nPage) * kHitsPerPage &&
           static_cast<std::int64_t>(nPage) + 1 <= kMaxPages;
}

} // namespace Ombrelic
