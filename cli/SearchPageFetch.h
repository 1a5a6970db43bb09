#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "imagedown/SearchAnswer.h"
#include "platform/DeploymentSettings.h"

namespace Ombrelic::Cli
{

// One page of a keyword's hits, or why there is none.
struct SearchPageOutcome {
    std::optional<SearchAnswer> answer;
    std::string error;
};

// Asks the search service for page nPage of the keyword the way the search page gets there: the
// search command (page 1), then the next-page command until nPage, each step allowed only by the
// page's paging rules (so never past the last page of the total or page 5). Every step is one
// exchange of the search client with the deployment's settings.
SearchPageOutcome FetchSearchPage(const DeploymentSettings& settings, const std::string& keyword,
                                  std::int32_t nPage);

} // namespace Ombrelic::Cli
