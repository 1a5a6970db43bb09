/*
 * Checks the page limits and the state a search keeps between requests: keyword, page, total and
 * direction. A command (BeginSearch, BeginNextPage or BeginPreviousPage) returns a step that is
 * either a request or a refusal. A request is then closed by RequestSucceeded or RequestFailed,
 * and a successful one by AnswerRead or AnswerUnreadable. The tests make these calls by hand in
 * that order, with no network. Paging moves the page at once and gives it back on failure, whereas
 * a new search moves it only on success.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "imagedown/ImageSearchState.h"
#include "imagedown/SearchPaging.h"

using Ombrelic::HasNextPage;
using Ombrelic::HasPreviousPage;
using Ombrelic::ImageSearchState;
using Ombrelic::SearchRefusal;
using Ombrelic::SearchRefusalText;
using Ombrelic::SearchStep;

TEST(SearchPaging, NextPageWithinTheTotalAndTheFivePages)
{
    struct Case {
        int page;
        int total;
        bool next;
    };
    // A page holds 60 images: page 1 of 61 has a next one, while page 2 reaches to 120 and covers
    // both 61 and 100. From page 5 on there is none, whatever the total. The INT_MAX row would
    // overflow an int if page times 60 were worked out before the limit is checked.
    const Case cases[] = {
        {1, 0, false},
        {1, 60, false},
        {1, 61, true},
        {2, 61, false},
        {1, 100, true},
        {2, 100, false},
        {1, 1000, true},
        {4, 1000, true},
        {5, 1000, false},
        {5, 100000, false},
        {INT_MAX, INT_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasNextPage(c.page, c.total), c.next) << c.page << " of " << c.total;
}

TEST(SearchPaging, PreviousPageAboveTheFirst)
{
    // Page 0 is covered as well, so the rule is "above 1" and not merely "other than 1".
    EXPECT_FALSE(HasPreviousPage(0));
    EXPECT_FALSE(HasPreviousPage(1));
    EXPECT_TRUE(HasPreviousPage(2));
    EXPECT_TRUE(HasPreviousPage(5));
}

TEST(ImageSearchState, StartsOnPageOneWithNothing)
{
    const ImageSearchState state;
    EXPECT_EQ(state.m_strKeyword, "");
    EXPECT_EQ(state.m_nPage, 1);
    EXPECT_EQ(state.m_nTotal, 0);
    EXPECT_EQ(state.m_nDirection, Ombrelic::kDirectionNone);
}

// The refused keyword is stored, but page, total and direction still describe the last answer, so
// paging through it remains possible.
TEST(ImageSearchState, ARefusedKeywordIsKeptAndNothingElseChanges)
{
    ImageSearchState state;
    state.m_nPage = 3;
    state.m_nTotal = 500;
    state.m_nDirection = Ombrelic::kDirectionNext;
    for (const std::string keyword : {"a", ""}) {
        const SearchStep step = state.BeginSearch(keyword);
        EXPECT_EQ(step.refusal, SearchRefusal::KeywordTooShort);
        EXPECT_FALSE(step.IsRequest());
        EXPECT_EQ(state.m_strKeyword, keyword);
        EXPECT_EQ(state.m_nPage, 3);
        EXPECT_EQ(state.m_nTotal, 500);
        EXPECT_EQ(state.m_nDirection, Ombrelic::kDirectionNext);
    }
    EXPECT_STREQ(SearchRefusalText(SearchRefusal::KeywordTooShort),
                 "검색할 이미지 정보를 입력하세요");
}

TEST(ImageSearchState, ANewSearchAsksForPageOneAndLandsThereWhenAnswered)
{
    ImageSearchState state;
    state.m_nPage = 3;
    state.m_nDirection = Ombrelic::kDirectionPrevious;
    // One Korean syllable is accepted where the single letter "a" is refused: it takes three bytes
    // in UTF-8, so the minimum length cannot be a count of characters.
    const SearchStep step = state.BeginSearch("꽃");
    EXPECT_TRUE(step.IsRequest());
    EXPECT_EQ(step.nPage, 1);
    EXPECT_EQ(state.m_strKeyword, "꽃");
    // The direction is reset as soon as the search begins, unlike the page, which waits for the
    // request to succeed.
    EXPECT_EQ(state.m_nDirection, Ombrelic::kDirectionNone);
    EXPECT_EQ(state.m_nPage, 3); // until the answer is in
    state.RequestSucceeded();
    EXPECT_EQ(state.m_nPage, 1);
    state.AnswerRead(61);
    EXPECT_EQ(state.m_nTotal, 61);
}

// Walks forward to the last page, is refused there, walks back to page 1 and is refused again.
// Every step is completed with RequestSucceeded and AnswerRead, as in real use.
TEST(ImageSearchState, PagingFollowsTheTotal)
{
    struct Case {
        int total;
        int lastPage;
    };
    // 60: one page; 61 and 100: two; 1000: five, the most there are.
    const Case cases[] = {{60, 1}, {61, 2}, {100, 2}, {1000, 5}};
    for (const Case& c : cases) {
        ImageSearchState state;
        state.BeginSearch("sky");
        state.RequestSucceeded();
        state.AnswerRead(c.total);
        // For a total of 60 the last page is 1, so this loop does not run and the first next
        // command is already refused.
        for (int page = 2; page <= c.lastPage; ++page) {
            const SearchStep step = state.BeginNextPage();
            ASSERT_TRUE(step.IsRequest()) << c.total << " page " << page;
            EXPECT_EQ(step.nPage, page);
            // The page has moved before any answer is in; success then only has to leave it there.
            EXPECT_EQ(state.m_nPage, page);
            EXPECT_EQ(state.m_nDirection, Ombrelic::kDirectionNext);
            state.RequestSucceeded();
            state.AnswerRead(c.total);
            EXPECT_EQ(state.m_nPage, page);
        }
        // A refusal changes no page, so no RequestFailed or RequestSucceeded follows it.
        const SearchStep refused = state.BeginNextPage();
        EXPECT_EQ(refused.refusal, SearchRefusal::LastPage) << c.total;
        EXPECT_EQ(state.m_nPage, c.lastPage) << c.total;

        for (int page = c.lastPage - 1; page >= 1; --page) {
            const SearchStep step = state.BeginPreviousPage();
            ASSERT_TRUE(step.IsRequest());
            EXPECT_EQ(step.nPage, page);
            EXPECT_EQ(state.m_nDirection, Ombrelic::kDirectionPrevious);
            state.RequestSucceeded();
            state.AnswerRead(c.total);
        }
        EXPECT_EQ(state.BeginPreviousPage().refusal, SearchRefusal::FirstPage);
        EXPECT_EQ(state.m_nPage, 1);
    }
    EXPECT_STREQ(SearchRefusalText(SearchRefusal::FirstPage), "첫 페이지 입니다");
    EXPECT_STREQ(SearchRefusalText(SearchRefusal::LastPage), "마지막 페이지 입니다");
    EXPECT_STREQ(SearchRefusalText(SearchRefusal::None), "");
}

TEST(ImageSearchState, AFailedExchangeGivesBackThePageOfBeforeTheCommand)
{
    ImageSearchState state;
    state.m_nPage = 2;
    state.m_nTotal = 1000;

    // From page 2 the next command goes to 3 and the previous one to 1, and a failure returns both
    // to 2.
    state.BeginNextPage();
    EXPECT_EQ(state.m_nPage, 3);
    state.RequestFailed();
    EXPECT_EQ(state.m_nPage, 2);

    state.BeginPreviousPage();
    state.RequestFailed();
    EXPECT_EQ(state.m_nPage, 2);

    // The search had not moved the page yet, so failing must only drop the planned jump to page 1.
    state.BeginSearch("sky");
    state.RequestFailed();
    EXPECT_EQ(state.m_nPage, 2);
    EXPECT_EQ(state.m_nTotal, 1000);
}

TEST(ImageSearchState, AnUnreadableAnswerUndoesThePagingStep)
{
    struct Case {
        const char* what;
        int direction;
        int pageBefore;
        int pageAfter;
    };
    // Next goes 2, 3, 2 and previous 2, 1, 2. A new search has no direction to reverse: it lands
    // on page 1 when the request succeeds and stays there.
    const Case cases[] = {
        {"after next", Ombrelic::kDirectionNext, 2, 2},
        {"after previous", Ombrelic::kDirectionPrevious, 2, 2},
        {"after a new search nothing is undone", Ombrelic::kDirectionNone, 2, 1},
    };
    for (const Case& c : cases) {
        ImageSearchState state;
        state.m_nPage = c.pageBefore;
        state.m_nTotal = 1000;
        if (c.direction == Ombrelic::kDirectionNext)
            state.BeginNextPage();
        else if (c.direction == Ombrelic::kDirectionPrevious)
            state.BeginPreviousPage();
        else
            state.BeginSearch("sky");
        state.RequestSucceeded();
        state.AnswerUnreadable();
        EXPECT_EQ(state.m_nPage, c.pageAfter) << c.what;
        // The total is replaced only by AnswerRead, so the one from before the command survives.
        EXPECT_EQ(state.m_nTotal, 1000) << c.what;
    }
}
