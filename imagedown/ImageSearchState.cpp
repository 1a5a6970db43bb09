/*
 * Keeps the page number in step with requests that can still fail. A paging command moves m_nPage
 * at once, while a new search leaves it until RequestSucceeded; each accepted command first saves
 * the page in m_nPageBefore for RequestFailed to restore. Once the answer is in, AnswerUnreadable
 * takes the step back by m_nDirection instead.
 */
#include "imagedown/ImageSearchState.h"

#include "imagedown/SearchKeyword.h"
#include "imagedown/SearchPaging.h"

namespace Ombrelic
{

const char* SearchRefusalText(SearchRefusal refusal)
{
    switch (refusal) {
    case SearchRefusal::KeywordTooShort:
        return "검색할 이미지 정보를 입력하세요";
    case SearchRefusal::FirstPage:
        return "첫 페이지 입니다";
    case SearchRefusal::LastPage:
        return "마지막 페이지 입니다";
    case SearchRefusal::None:
        break;
    }
    return "";
}

SearchStep ImageSearchState::BeginSearch(const std::string& keyword)
{
    m_strKeyword = keyword;
    // A refusal returns before the paging fields change, so an earlier command's direction and
    // saved page stay in force.
    if (!IsSearchKeywordLongEnough(m_strKeyword))
        return {SearchRefusal::KeywordTooShort, 0};
    m_nPageBefore = m_nPage;
    m_bNewSearch = true;
    m_nDirection = kDirectionNone;
    return {SearchRefusal::None, 1};
}

SearchStep ImageSearchState::BeginPreviousPage()
{
    if (!HasPreviousPage(m_nPage))
        return {SearchRefusal::FirstPage, 0};
    m_nPageBefore = m_nPage;
    m_bNewSearch = false;
    m_nPage -= 1;
    m_nDirection = kDirectionPrevious;
    return {SearchRefusal::None, m_nPage};
}

SearchStep ImageSearchState::BeginNextPage()
{
    if (!HasNextPage(m_nPage, m_nTotal))
        return {SearchRefusal::LastPage, 0};
    m_nPageBefore = m_nPage;
    m_bNewSearch = false;
    m_nPage += 1;
    m_nDirection = kDirectionNext;
    return {SearchRefusal::None, m_nPage};
}

void ImageSearchState::RequestFailed()
{
    // Next from page 3 saves 3 and sets 4; a failed exchange gives 3 again.
    m_nPage = m_nPageBefore;
}

void ImageSearchState::RequestSucceeded()
{
    if (m_bNewSearch)
        m_nPage = 1;
}

void ImageSearchState::AnswerRead(std::int32_t nTotal)
{
    m_nTotal = nTotal;
}

void ImageSearchState::AnswerUnreadable()
{
    if (m_nDirection == kDirectionNext)
        m_nPage -= 1;
    else if (m_nDirection == kDirectionPrevious)
        m_nPage += 1;
}

} // namespace Ombrelic
