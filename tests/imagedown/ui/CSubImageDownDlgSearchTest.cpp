#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include "SearchPageTestSupport.h"

namespace SearchPageTest
{
namespace
{

using PageSearch = PageFixture;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(192, 192, 192);

// JPEG is lossy, so a decoded colour may be a little off. A green of 250 passes against 255, a
// difference of 5; 246 fails, a difference of 9.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Counts the Enter keys that reach the widget it watches.
class EnterCounter : public QObject
{
  public:
    int count = 0;

  protected:
    // Return is the main key and Enter the one on the keypad; both count. Returning false lets the
    // event go on to the page, so that counting changes nothing. Qt passes a key press on to the
    // parent when the focused widget ignores it, so a count of 0 means the keyword box kept the
    // key.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            count += key == Qt::Key_Return || key == Qt::Key_Enter ? 1 : 0;
        }
        return false;
    }
};

TEST_F(PageSearch, FillsTheTilesInAnswerOrderWithEachHitsOwnPreview)
{
    m_service.SetFile("/p/0.png", Picture(FIF_PNG, 150, 100, kRed));
    m_service.SetFile("/p/1.jpg", Picture(FIF_JPEG, 100, 150, kGreen));
    m_service.SetFile("/p/3.gif", Picture(FIF_GIF, 150, 150, kRed));
    SearchFor(1000, {{10, "/p/0.png", "/w/10.jpg", "/l/10.jpg"},
                     {11, "/p/1.jpg", "/w/11.jpg", "/l/11.jpg"},
                     {12, "", "/w/12.jpg", "/l/12.jpg"},
                     // The picture decoder takes JPEG and PNG only: a GIF preview stays white.
                     {13, "/p/3.gif", "/w/13.jpg", "/l/13.jpg"}});

    const std::vector<SearchRequest> requests = m_service.SearchRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].q, "sky");
    EXPECT_EQ(requests[0].page, "1");

    ASSERT_EQ(m_page->Records().GetCount(), 4);
    ASSERT_EQ(ResultList()->count(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m_page->Records().GetAt(k).nId, 10 + k) << k;
        const QImage tile = Tile(k);
        ASSERT_EQ(tile.size(), QSize(140, 140)) << k;
        EXPECT_EQ(tile.pixel(0, 0), kGrey) << k;
        EXPECT_EQ(tile.pixel(139, 139), kGrey) << k;
        EXPECT_TRUE(ResultList()->item(k)->text().isEmpty()) << k;
    }
    // Landscape 150 x 100 at y 23, 140 x 93; portrait 100 x 150 at x 23, 93 x 140.
    EXPECT_EQ(Tile(0).pixel(70, 22), kWhite);
    EXPECT_EQ(Tile(0).pixel(70, 23), kRed);
    EXPECT_EQ(Tile(1).pixel(22, 70), kWhite);
    EXPECT_TRUE(Near(Tile(1).pixel(24, 70), kGreen));
    EXPECT_EQ(Tile(2).pixel(70, 70), kWhite);
    EXPECT_EQ(Tile(3).pixel(70, 70), kWhite);

    EXPECT_EQ(Text(kPageNumber), QStringLiteral("< 1 >"));
    EXPECT_EQ(m_page->SearchState().m_nTotal, 1000);
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    EXPECT_FALSE(m_page->ProgressDialog()->isVisible());
    EXPECT_EQ(m_page->ProgressDialog()->ProgressCtrl()->value(), 0);
    EXPECT_TRUE(ResultList()->updatesEnabled());
    ExpectCommands(true, true);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PageSearch, APickedTileShowsItsSizeDetails)
{
    const struct {
        int width;
        int height;
        int size;
        const char* megabytes;
    } cases[] = {
        {640, 427, 2457600, "2.4MB"},
        // Megabytes of 1,024,000 bytes: 10 MiB is 10.2, not 10.0.
        {1920, 1280, 10485760, "10.2MB"},
        {0, 0, 0, "0.0MB"},
        {4000, 6000, 102400, "0.1MB"},
    };
    std::vector<Hit> hits;
    for (const auto& c : cases)
        hits.push_back(
            {static_cast<int>(hits.size()), "", "/w.jpg", "/l.jpg", c.width, c.height, c.size});
    SearchFor(100, hits);
    // A screen reader names each tile by the same details.
    for (int k = 0; k < 4; ++k) {
        QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(ResultList())->child(k);
        ASSERT_NE(tile, nullptr) << k;
        EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("%1 x %2, %3")
                                                     .arg(cases[k].width)
                                                     .arg(cases[k].height)
                                                     .arg(QString::fromUtf8(cases[k].megabytes)))
            << k;
    }
    for (int k : {2, 0, 3, 1}) {
        ClickTile(k);
        EXPECT_EQ(m_page->SelectedIndex(), k);
        EXPECT_EQ(Text(kWidth), QString::number(cases[k].width)) << k;
        EXPECT_EQ(Text(kHeight), QString::number(cases[k].height)) << k;
        EXPECT_EQ(Text(kSize), QString::fromUtf8(cases[k].megabytes)) << k;
    }

    // A click beside the tiles leaves the last one current.
    const QRect viewport = ResultList()->viewport()->rect();
    QTest::mouseClick(ResultList()->viewport(), Qt::LeftButton, {},
                      viewport.bottomRight() - QPoint(5, 5));
    EXPECT_EQ(m_page->SelectedIndex(), 1);

    // A new page has no current tile; the details keep their texts.
    SearchFor(100, hits, "sea");
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    EXPECT_EQ(Text(kSize), QStringLiteral("10.2MB"));
}

TEST_F(PageSearch, EnterInTheKeywordBoxSearchesAndIsTakenThere)
{
    m_service.SetFile("/slow/0.png", Picture(FIF_PNG, 20, 20, kRed));
    m_service.SetAnswer(m_service.Answer(5, {{1, "/slow/0.png", "/w.jpg", "/l.jpg"}}));
    m_service.Hold(true);
    EnterCounter counter;
    m_page->installEventFilter(&counter);

    auto* keyword = Control<QLineEdit>(kKeyword);
    keyword->setText(QStringLiteral("꽃"));
    QTest::keyClick(keyword, Qt::Key_Return);
    ASSERT_TRUE(m_page->IsRunning());
    // The request is made off the window's thread; the run then sets its progress range.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return m_page->ProgressDialog()->ProgressCtrl()->maximum() == 1; }, 60000));
    ASSERT_EQ(m_service.SearchRequests().size(), 1u);
    EXPECT_EQ(m_service.SearchRequests()[0].q, "꽃");
    EXPECT_EQ(counter.count, 0);

    // While the run fills the list, the search and paging commands do nothing.
    ASSERT_TRUE(m_page->IsRunning());
    ExpectCommands(false, true);
    QTest::keyClick(keyword, Qt::Key_Enter);
    m_page->OnSearch();
    m_page->OnNextPage();
    m_page->OnPreviousPage();
    EXPECT_EQ(m_service.SearchRequests().size(), 1u);
    EXPECT_TRUE(m_messages.Messages().empty());

    m_service.Hold(false);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(ResultList()->count(), 1);
    EXPECT_EQ(Tile(0).pixel(70, 70), kRed);
    ExpectCommands(true, true);
    EXPECT_EQ(counter.count, 0);
}

TEST_F(PageSearch, ATilePickedWhileTheListFillsShowsItsOwnDetails)
{
    m_service.SetFile("/p/0.png", Picture(FIF_PNG, 20, 20, kRed));
    m_service.SetFile("/p/1.png", Picture(FIF_PNG, 20, 20, kGreen));
    m_service.SetFile("/slow/2.png", Picture(FIF_PNG, 20, 20, kRed));
    m_service.SetAnswer(m_service.Answer(3, {{0, "/p/0.png", "/w.jpg", "/l.jpg", 100, 200, 1},
                                             {1, "/p/1.png", "/w.jpg", "/l.jpg", 300, 400, 2048000},
                                             {2, "/slow/2.png", "/w.jpg", "/l.jpg", 500, 600, 1}}));
    m_service.Hold(true);
    Search("sky");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ResultList()->count() == 2; }, 60000));

    // The list is not redrawn while it fills; the progress window shows how far it is.
    EXPECT_FALSE(ResultList()->updatesEnabled());
    EXPECT_TRUE(m_page->ProgressDialog()->isVisible());
    EXPECT_EQ(m_page->ProgressDialog()->ProgressCtrl()->maximum(), 3);
    EXPECT_EQ(m_page->ProgressDialog()->ProgressCtrl()->value(), 2);
    ClickTile(1);
    EXPECT_EQ(m_page->SelectedIndex(), 1);
    EXPECT_EQ(Text(kWidth), QStringLiteral("300"));
    EXPECT_EQ(Text(kHeight), QStringLiteral("400"));
    EXPECT_EQ(Text(kSize), QStringLiteral("2.0MB"));

    m_service.Hold(false);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(ResultList()->count(), 3);
    EXPECT_EQ(m_page->SelectedIndex(), 1);
    EXPECT_EQ(Text(kWidth), QStringLiteral("300"));
    EXPECT_TRUE(ResultList()->updatesEnabled());
    EXPECT_FALSE(m_page->ProgressDialog()->isVisible());
}

TEST_F(PageSearch, AnAnswerWithoutHitsEmptiesTheList)
{
    SearchFor(100, {{1, "", "/w.jpg", "/l.jpg"}, {2, "", "/w.jpg", "/l.jpg"}});
    ClickTile(1);
    SearchFor(0, {}, "nothing");
    EXPECT_EQ(ResultList()->count(), 0);
    EXPECT_EQ(m_page->Records().GetCount(), 0);
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    EXPECT_EQ(m_page->SearchState().m_nTotal, 0);
    EXPECT_EQ(m_page->ProgressDialog()->ProgressCtrl()->maximum(), 0);
    EXPECT_EQ(Text(kPageNumber), QStringLiteral("< 1 >"));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(PageSearch, DestroyingThePageStopsAndJoinsItsRun)
{
    // In the first case the run sits in a fetch that the service holds back, in the second in a
    // pause of ten minutes. Destroying the page has to break off both; merely waiting for the run
    // would stall the test.
    const struct {
        const char* what;
        bool holdPreview;
        std::chrono::milliseconds waitAfterClear;
    } cases[] = {
        {"during a preview fetch", true, std::chrono::milliseconds(0)},
        {"during a pause", false, std::chrono::minutes(10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreatePage(m_service.Settings());
        Ombrelic::ImageSearchOptions options;
        options.waits = {c.waitAfterClear, std::chrono::milliseconds(0),
                         std::chrono::milliseconds(0)};
        // Has to follow CreatePage, which sets all three waits to zero.
        m_page->SetSearchOptions(options);
        m_service.SetFile("/slow/0.png", Picture(FIF_PNG, 20, 20, kRed));
        m_service.Hold(c.holdPreview);
        // The service counts slow requests across both cases, so the wait below looks for one more
        // than before.
        const int slowBefore = m_service.SlowRequests();
        m_service.SetAnswer(m_service.Answer(1, {{1, "/slow/0.png", "/w.jpg", "/l.jpg"}}));
        Search("sky");
        ASSERT_TRUE(m_page->IsRunning());
        if (c.holdPreview) {
            const auto fetching = [&] { return m_service.SlowRequests() > slowBefore; };
            ASSERT_TRUE(QTest::qWaitFor(fetching, 60000));
        }
        // A QPointer turns null when its object is deleted, which shows that the progress window
        // goes with the page.
        QPointer<CThumbImg_InfoDlg> progress(m_page->ProgressDialog());
        DestroyPage();
        EXPECT_TRUE(progress.isNull());
        // Whatever the run had queued for the page is dropped with it.
        QCoreApplication::processEvents();
        QTest::qWait(50);
        // Released after the page has gone, so its destruction cannot have relied on the preview
        // arriving.
        m_service.Hold(false);
    }
}

} // namespace
} // namespace SearchPageTest
