#pragma once

#include <cstdint>
#include <string>

#include "cli/CliOutput.h"
#include "platform/DeploymentSettings.h"

namespace Ombrelic::Cli
{

// `ombrelic-cli search [--page N] [--json] KEYWORD`
struct SearchOptions {
    std::string keyword;
    std::int32_t nPage = 1; // 1 .. 5
    bool bJson = false;
};

// Lists the hits of one result page with the search client: a first line
// "# total T, page P, H hits", then "id<TAB>width<TAB>height<TAB>size<TAB>web URL<TAB>full URL"
// per hit in answer order. With --json one object per hit instead: {"id", "width", "height",
// "size", "webformatURL", "largeImageURL", "previewURL"}. 0 on an answer, 1 when the
// keyword, the page, the exchange or the answer fails (the reason on stderr).
int RunSearch(const SearchOptions& options, const DeploymentSettings& settings, CliOutput& output);

} // namespace Ombrelic::Cli
