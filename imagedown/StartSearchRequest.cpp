#include "imagedown/StartSearchRequest.h"

#include <string_view>

#include "imagedown/HttpRequestText.h"
#include "imagedown/SearchAnswer.h"
#include "imagedown/SearchAnswerCache.h"
#include "imagedown/SearchKeyword.h"

namespace Ombrelic
{

int RequestSearchPage(const DeploymentSettings& settings, const std::string& keyword,
                      std::int32_t nPage, std::string& answer, std::stop_token cancel)
{
    const std::string url = BuildSearchUrl(settings, keyword, nPage);
    const std::string key = SearchCacheKey(url);
    FileCache cache = SearchAnswerCache(settings);
    // A kept answer that no longer parses (a damaged or tampered file) is dropped and asked for
    // again, not shown as a search error for the rest of the day.
    const auto readable = [](std::string_view kept) {
        return ParseSearchAnswer(std::string(kept)).has_value();
    };
    if (std::optional<std::string> kept = cache.Get(key, readable)) {
        answer = std::move(*kept);
        return 0;
    }
    const int result = HttpRequestText(settings, url, answer, std::move(cancel));
    // An answer that cannot be read would only bring its error back for a day.
    if (result == 0 && ParseSearchAnswer(answer))
        cache.Put(key, answer);
    return result;
}

int StartSearchRequest(const DeploymentSettings& settings, ImageSearchState& state,
                       const SearchStep& step, std::string& answer)
{
    // No stop token is passed, so this call cannot be cancelled. Exactly one of the two state
    // updates follows it.
    const int result = RequestSearchPage(settings, state.m_strKeyword, step.nPage, answer);
    if (result == 0)
        state.RequestSucceeded();
    else
        state.RequestFailed();
    return result;
}

} // namespace Ombrelic
