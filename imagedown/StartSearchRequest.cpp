#include "imagedown/StartSearchRequest.h"

#include "imagedown/HttpRequestText.h"
#include "imagedown/SearchKeyword.h"

namespace Ombrelic
{

int StartSearchRequest(const DeploymentSettings& settings, ImageSearchState& state,
                       const SearchStep& step, std::string& answer)
{
    const int result =
        HttpRequestText(settings, BuildSearchUrl(settings, state.m_strKeyword, step.nPage), answer);
    if (result == 0)
        state.RequestSucceeded();
    else
        state.RequestFailed();
    return result;
}

} // namespace Ombrelic
