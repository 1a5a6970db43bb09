#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

#include "imagedown/ImageSearchState.h"
#include "platform/DeploymentSettings.h"

namespace Ombrelic
{

// The answer of page nPage for the keyword: from the answer cache of the settings when it holds
// one younger than a day that can be read as a search answer (one that cannot is removed), else
// by one exchange (HttpRequestText) whose answer, when it can be
// read as a search answer, is then kept in the cache. Returns HttpRequestText's result (0 for
// an answer from the cache); on 0 `answer` holds the answer, otherwise the text for the page's
// "Ombrelic-통신오류" box. Touches no search state, so it may run on any thread; a stop request
// ends the exchange within about a second.
int RequestSearchPage(const DeploymentSettings& settings, const std::string& keyword,
                      std::int32_t nPage, std::string& answer, std::stop_token cancel = {});

// The exchange of a search or paging command whose step asks for a request: RequestSearchPage
// for the state's keyword and the step's page, then the state is updated (RequestFailed or
// RequestSucceeded). Returns RequestSearchPage's result. Blocks the caller for at most the
// settings' time-out.
int StartSearchRequest(const DeploymentSettings& settings, ImageSearchState& state,
                       const SearchStep& step, std::string& answer);

} // namespace Ombrelic
