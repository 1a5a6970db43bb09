/*
 * Walks a keyword's result pages from the first to the wanted one. The ImageSearchState carries
 * the paging position through the loop and must hear of each answer before it is asked for the
 * next step.
 */
#include "cli/SearchPageFetch.h"

#include "imagedown/ImageSearchState.h"
#include "imagedown/StartSearchRequest.h"

namespace Ombrelic::Cli
{

namespace
{

SearchPageOutcome Failed(std::string error)
{
    return {std::nullopt, std::move(error)};
}

} // namespace

SearchPageOutcome FetchSearchPage(const DeploymentSettings& settings, const std::string& keyword,
                                  std::int32_t nPage)
{
    ImageSearchState state;
    SearchStep step = state.BeginSearch(keyword);
    if (!step.IsRequest())
        return Failed(std::string(SearchRefusalText(step.refusal)) +
                      " (the keyword needs at least 2 bytes)");
    // Page 3 takes three rounds, and the answers of pages 1 and 2 are dropped once their totals
    // are noted.
    for (;;) {
        std::string text;
        const int result = StartSearchRequest(settings, state, step, text);
        // A positive result is an HTTP status and is shown with the text; a negative one has no
        // status to show.
        if (result != 0)
            return Failed(result > 0 ? text + " (HTTP status " + std::to_string(result) + ")"
                                     : "통신오류: " + text);
        std::optional<SearchAnswer> answer = ParseSearchAnswer(text);
        if (!answer) {
            state.AnswerUnreadable();
            return Failed("이미지 검색오류 발생 (the answer could not be read)");
        }
        // The total must reach the state first, since BeginNextPage decides from it whether a
        // further page exists.
        state.AnswerRead(answer->nTotal);
        if (state.m_nPage >= nPage)
            return {std::move(answer), {}};
        step = state.BeginNextPage();
        if (!step.IsRequest())
            return Failed(std::string(SearchRefusalText(step.refusal)) + " (page " +
                          std::to_string(nPage) + " is past the last page; " +
                          std::to_string(answer->nTotal) + " hits in all)");
    }
}

} // namespace Ombrelic::Cli
