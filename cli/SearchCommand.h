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
// "# total T, page P, H hits", a second line "# 이미지 제공: Pixabay (https://pixabay.com/)"
// (where the pictures come from), then
// "id<TAB>width<TAB>height<TAB>size<TAB>web URL<TAB>full URL" per hit in answer order. With
// --json one object per hit instead: {"id", "width", "height", "size", "webformatURL",
// "largeImageURL", "previewURL"}, and the source line goes to stderr. The answer comes from the
// user's cache when the same page was asked for within a day. 0 on an answer, 1 when the
// keyword, the page, the exchange or the answer fails (the reason on stderr; a refusal for too
// many requests names the wait the service gives).
int RunSearch(const SearchOptions& options, const DeploymentSettings& settings, CliOutput& output);

} // namespace Ombrelic::Cli
