#pragma once

#include <string>

#include "imagedown/ImageSearchState.h"
#include "platform/DeploymentSettings.h"

namespace Ombrelic
{

// The exchange of a search or paging command whose step asks for a request: builds the
// address from the state's keyword and the step's page, runs HttpRequestText and updates the
// state (RequestFailed or RequestSucceeded). Returns HttpRequestText's result; on 0 `answer`
// holds the answer for the worker's run, otherwise the text for the page's
// "Ombrelic-통신오류" box. Blocks the caller for at most the settings' time-out.
int StartSearchRequest(const DeploymentSettings& settings, ImageSearchState& state,
                       const SearchStep& step, std::string& answer);

} // namespace Ombrelic
