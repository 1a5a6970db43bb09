#pragma once

#include <cstdint>
#include <string>

namespace Ombrelic
{

// Why a search or paging command sends no request.
enum class SearchRefusal {
    None,
    KeywordTooShort, // "검색할 이미지 정보를 입력하세요"
    FirstPage,       // "첫 페이지 입니다"
    LastPage,        // "마지막 페이지 입니다"
};

// The text the page shows for a refusal; empty for None.
const char* SearchRefusalText(SearchRefusal refusal);

// The last paging step, kept in m_nDirection.
constexpr std::int32_t kDirectionNone = 0;
constexpr std::int32_t kDirectionPrevious = 1;
constexpr std::int32_t kDirectionNext = 2;

// What a command asks for: a refusal, or the request of page nPage.
struct SearchStep {
    SearchRefusal refusal = SearchRefusal::None;
    std::int32_t nPage = 0;

    bool IsRequest() const { return refusal == SearchRefusal::None; }
};

// The search page's state of its keyword and pages, and the rules of the three commands that
// change it. Every call comes from the page's own thread: the worker reports through the page.
//
//   command      Begin...           then, after the exchange        then, in the worker's run
//   search       BeginSearch        RequestFailed/RequestSucceeded  AnswerRead/AnswerUnreadable
//   previous     BeginPreviousPage  (same)                          (same)
//   next         BeginNextPage      (same)                          (same)
class ImageSearchState
{
  public:
    std::string m_strKeyword;                   // keyword of the last search command
    std::int32_t m_nPage = 1;                   // page on show or being asked for, from 1
    std::int32_t m_nTotal = 0;                  // "total" of the last readable answer
    std::int32_t m_nDirection = kDirectionNone; // last paging step

    // The search command: the keyword is kept even when it is refused for being shorter than
    // two bytes (later downloads use it); otherwise page 1 is asked for, with no direction.
    SearchStep BeginSearch(const std::string& keyword);
    // Previous and next: refused on the first and on the last page, m_nPage then unchanged;
    // otherwise m_nPage moves one step and the direction is noted.
    SearchStep BeginPreviousPage();
    SearchStep BeginNextPage();

    // The exchange failed: m_nPage returns to its value from before the command.
    void RequestFailed();
    // The answer is in: after a new search, m_nPage becomes 1.
    void RequestSucceeded();

    // The worker read the answer: its total is kept.
    void AnswerRead(std::int32_t nTotal);
    // The worker could not read the answer: the last paging step is undone (after next one page
    // back, after previous one page on, after a new search nothing), so the page number
    // matches the list on show again.
    void AnswerUnreadable();

  private:
    std::int32_t m_nPageBefore = 1;
    bool m_bNewSearch = false;
};

} // namespace Ombrelic
