/*
 * Checks what the search page reports when a command is refused or its exchange fails, and that
 * the page on show survives it. Boxes are read from a recorder, which has to be cleared before the
 * command under test because the checks expect exactly one message. Paging past an end and short
 * keywords are refused without a request. An unreadable answer and a failed exchange come after a
 * request was tried, and each has its own title.
 */
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "RawHttpServer.h"
#include "SearchPageTestSupport.h"

namespace SearchPageTest
{
namespace
{

using Ombrelic::MessageRequest;
using PageMessages = PageFixture;

// The title of the refusals; failures of a search or of its exchange carry other titles.
const QString kTitle = QStringLiteral("Ombrelic");

// Expects one message in the recorder, so older ones must be cleared first. A wrong count ends
// this helper but not the calling test.
void ExpectMessage(const MessageRecorder& recorder, const QString& text, const QString& title,
                   MessageRequest::Icon icon)
{
    const std::vector<MessageRecorder::Message> messages = recorder.Messages();
    ASSERT_EQ(messages.size(), 1u) << text.toStdString();
    EXPECT_EQ(messages[0].text, text);
    EXPECT_EQ(messages[0].title, title) << text.toStdString();
    EXPECT_EQ(messages[0].icon, icon) << text.toStdString();
    EXPECT_EQ(messages[0].buttons, MessageRequest::Buttons::Ok) << text.toStdString();
}

// Paging through a total of 130 hits: pages 1 to 3, with a box at either end.
TEST_F(PageMessages, PagingButtonsStepThroughThePagesAndStopAtEitherEnd)
{
    // The number of pages follows the total of 130, not the single hit in the list.
    SearchFor(130, {{1, "", "/w.jpg", "/l.jpg"}});
    // Each step starts on the page where the previous one ended, so the order of the rows matters.
    // The row after each box turns back or ends the walk, which shows that the refused step did
    // not move the page number.
    const struct {
        int button;
        const char* requestedPage; // nullptr: no request, the box instead
        const char* message;
        const char* label;
    } steps[] = {
        {kNextPage, "2", nullptr, "< 2 >"},
        {kNextPage, "3", nullptr, "< 3 >"},
        {kNextPage, nullptr, "마지막 페이지 입니다", "< 3 >"},
        {kPreviousPage, "2", nullptr, "< 2 >"},
        {kPreviousPage, "1", nullptr, "< 1 >"},
        {kPreviousPage, nullptr, "첫 페이지 입니다", "< 1 >"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.label) + " after " + std::to_string(step.button));
        m_messages.Clear();
        // The opening search is already counted, so the checks compare with this number and not
        // with zero.
        const std::size_t before = m_service.SearchRequests().size();
        Click(step.button);
        ASSERT_TRUE(WaitForRunEnd());
        const std::vector<SearchRequest> requests = m_service.SearchRequests();
        if (step.requestedPage != nullptr) {
            ASSERT_EQ(requests.size(), before + 1);
            EXPECT_EQ(requests.back().page, step.requestedPage);
            // Paging must repeat the keyword of the search, which is "sky" when SearchFor is given
            // none.
            EXPECT_EQ(requests.back().q, "sky");
            EXPECT_TRUE(m_messages.Messages().empty());
        } else {
            EXPECT_EQ(requests.size(), before);
            ExpectMessage(m_messages, QString::fromUtf8(step.message), kTitle,
                          MessageRequest::Icon::Stop);
        }
        EXPECT_EQ(Text(kPageNumber), QString::fromUtf8(step.label));
    }
}

TEST_F(PageMessages, AnUnreadableAnswerUndoesThePagingStepAndKeepsTheList)
{
    SearchFor(1000, {{1, "", "/w.jpg", "/l.jpg"}, {2, "", "/w.jpg", "/l.jpg"}});
    // Page 2 has neighbours on both sides. From page 1 the previous button would stop with its own
    // box and send nothing.
    Click(kNextPage);
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_EQ(Text(kPageNumber), QStringLiteral("< 2 >"));
    // The second tile is picked because index 1 differs from both the first tile and the unpicked
    // state.
    ClickTile(1);

    for (int button : {kNextPage, kPreviousPage}) {
        SCOPED_TRACE(button);
        m_messages.Clear();
        // No error status is given, unlike the 500 in the test of failed exchanges: here the body
        // is what cannot be read.
        m_service.SetAnswer("<html><head><title>502 Bad Gateway</title></head></html>");
        Click(button);
        ASSERT_TRUE(WaitForRunEnd());
        ExpectMessage(m_messages, QStringLiteral("이미지 검색오류 발생"),
                      QStringLiteral("Ombrelic™"), MessageRequest::Icon::None);
        // The buttons head for page 3 and page 1, and both times the state must be back at 2.
        EXPECT_EQ(m_page->SearchState().m_nPage, 2);
        EXPECT_EQ(Text(kPageNumber), QStringLiteral("< 2 >"));
        EXPECT_EQ(m_page->SearchState().m_nTotal, 1000);
        EXPECT_EQ(m_page->Records().GetCount(), 2);
        EXPECT_EQ(ResultList()->count(), 2);
        EXPECT_EQ(m_page->SelectedIndex(), 1);
        ExpectCommands(true, true);
    }
}

TEST_F(PageMessages, AKeywordShorterThanTwoBytesIsRefused)
{
    // Zero bytes and one byte, the two lengths below the limit.
    for (const char* keyword : {"", "a"}) {
        SCOPED_TRACE(keyword);
        m_messages.Clear();
        Search(QString::fromUtf8(keyword));
        ExpectMessage(m_messages, QStringLiteral("검색할 이미지 정보를 입력하세요"), kTitle,
                      MessageRequest::Icon::Stop);
        // A refused keyword is stored all the same, and the names of later downloads are built
        // from it.
        EXPECT_EQ(m_page->SearchState().m_strKeyword, keyword);
        EXPECT_EQ(m_page->focusWidget(), Control<QWidget>(kKeyword));
        EXPECT_FALSE(m_page->IsRunning());
        EXPECT_TRUE(Control<QAbstractButton>(kSearch)->isEnabled());
    }
    EXPECT_TRUE(m_service.SearchRequests().empty());
    // One Hangul syllable is two bytes and more: it is searched.
    SearchFor(0, {}, QStringLiteral("꽃"));
    // The refused keywords sent nothing, so this one request is the Hangul search. The syllable is
    // one character but three bytes in UTF-8, which shows that the limit counts bytes.
    ASSERT_EQ(m_service.SearchRequests().size(), 1u);
}

TEST_F(PageMessages, AFailedExchangeShowsItsTextAndKeepsTheList)
{
    SearchFor(1000, {{1, "", "/w.jpg", "/l.jpg"}});
    ClickTile(0);
    m_messages.Clear();

    m_service.SetAnswer("Server Error", 500);
    Click(kNextPage);
    ASSERT_TRUE(WaitForRunEnd());
    ExpectMessage(m_messages, QStringLiteral("통신오류발생"), QStringLiteral("Ombrelic-통신오류"),
                  MessageRequest::Icon::Stop);
    EXPECT_FALSE(m_page->IsRunning());
    // The step to page 2 has been taken back, as after an unreadable answer.
    EXPECT_EQ(m_page->SearchState().m_nPage, 1);
    EXPECT_EQ(m_page->Records().GetCount(), 1);
    EXPECT_EQ(ResultList()->count(), 1);
    EXPECT_EQ(m_page->SelectedIndex(), 0);
    ExpectCommands(true, true);

    // Nobody listens: the client's own message, cut to 254 bytes.
    Ombrelic::DeploymentSettings closed = m_service.Settings();
    closed.searchHost = "127.0.0.1:" + std::to_string(OmbrelicTest::ClosedLocalPort());
    // Makes a page that uses the closed port. The recorder is the same one as before, so it is
    // cleared next.
    CreatePage(closed);
    m_messages.Clear();
    Search("sky");
    ASSERT_TRUE(WaitForRunEnd());
    // The wording comes from the client and is not fixed, so ExpectMessage cannot be used; the
    // text is checked for being present and short enough.
    const std::vector<MessageRecorder::Message> messages = m_messages.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Ombrelic-통신오류"));
    EXPECT_EQ(messages[0].icon, MessageRequest::Icon::Stop);
    EXPECT_FALSE(messages[0].text.isEmpty());
    // Measured in UTF-8 bytes, not characters: 254 bytes hold at most 84 Hangul syllables of three
    // bytes each.
    EXPECT_LE(messages[0].text.toUtf8().size(), 254);
    EXPECT_FALSE(m_page->IsRunning());
    // After a failure the page must be ready for another search.
    EXPECT_TRUE(Control<QAbstractButton>(kSearch)->isEnabled());
}

} // namespace
} // namespace SearchPageTest
