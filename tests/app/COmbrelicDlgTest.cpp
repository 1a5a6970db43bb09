/*
 * Drives the main window through its start, tab switching, dragging, menu, file opening and return
 * from minimised, with the outside world replaced by callbacks passed to its constructor. Most
 * tests use a fixture whose callbacks and message hook write into vectors, so a test acts on the
 * window and then reads what would have been launched or shown. In each test OnInitDialog comes
 * first, because it runs the update check and then creates the tabs and pages; tests that check
 * page visibility also show the window first. Two tests without the fixture use real pages, and
 * two others run the real update check over local addresses.
 */
#include <cstddef>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "app/COmbrelicDlg.h"
#include "controls/CXPTabCtrl.h"
#include "metaclear/ui/CSubMetaClearDlg.h"
#include "pageframe/KVX_PopupBase.h"
#include "platform/ui/MessageBoxes.h"
#include "res/ControlIds.h"
#include "updatecheck/UpdateCheck.h"

using Ombrelic::MessageRequest;
using enum Ombrelic::ControlId::MainWindow;

namespace
{

// One recorded call of startDetached, kept in the order of its parameters so that the braces in
// Services can fill it directly.
struct Launch {
    QString program;
    QStringList args;
    QString folder;
};

// A main window whose outside world is recorded: update answer, launches and message boxes.
class MainWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The hook answers at once, so a message box cannot block a test waiting for a click. It
        // is installed through a free function, not on a window, and captures this fixture.
        Ombrelic::SetMessageHook([this](const MessageRequest& request) {
            messages.push_back(request);
            return Ombrelic::MessageAnswer::Ok;
        });
    }
    // The installed hook still points at this fixture, so it is replaced by an empty one before
    // the fixture is destroyed.
    void TearDown() override { Ombrelic::SetMessageHook({}); }

    // Builds the callbacks for one window. updateResult is what the update check will report: the
    // tests pass 0 for a normal start and 1 for a hand-over to the updater. missingPages lists the
    // page indexes for which the factory returns null. The callbacks write into this fixture, so
    // they must not be used after it is gone.
    COmbrelicDlg::Services Services(int updateResult, std::vector<int> missingPages = {})
    {
        COmbrelicDlg::Services services;
        // The check has two outputs: the program's own version through the reference, which
        // Version() later reports, and the result that decides whether the start goes on.
        services.checkUpdate = [updateResult](std::string& own) {
            own = "1,0,0,5";
            return updateResult;
        };
        services.startDetached = [this](const QString& program, const QStringList& args,
                                        const QString& folder) {
            launches.push_back({program, args, folder});
            return true;
        };
        // missingPages is captured by value because the parameter ends with this call, while the
        // window runs the factory later, in OnInitDialog.
        services.makePage = [missingPages](int index,
                                           QWidget* tab) -> KVX::KVX_Frame::KVX_PopupBase* {
            for (int missing : missingPages)
                if (missing == index)
                    return nullptr;
            auto* page = new KVX::KVX_Frame::KVX_PopupBase(141 + index, tab);
            // The name carries the factory index, not the tab position. The two differ once a page
            // is missing: without page 1, "page2" sits on tab 1.
            page->setObjectName(QStringLiteral("page%1").arg(index));
            return page;
        };
        return services;
    }

    // Reports visibility by factory index, so the result has three entries even when fewer tabs
    // exist. A page that was not made reads as false, the same as a hidden one. isVisible is also
    // false while the window itself is not shown, so callers show the window first.
    static std::vector<bool> PagesVisible(COmbrelicDlg& window)
    {
        std::vector<bool> visible;
        for (int i = 0; i < 3; ++i) {
            auto* page = window.findChild<QWidget*>(QStringLiteral("page%1").arg(i));
            visible.push_back(page != nullptr && page->isVisible());
        }
        return visible;
    }

    std::vector<MessageRequest> messages;
    std::vector<Launch> launches;
    // Left at its defaults; the recorded update check ignores it. Tests that contact a server
    // build their own settings.
    Ombrelic::DeploymentSettings settings;
};

} // namespace

TEST_F(MainWindowTest, StartsWithTitleBandButtonsTabsAndSearchPage)
{
    COmbrelicDlg window(settings, Services(0));
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    // Exposure is awaited before geometry is read and pixels are grabbed, since show() alone does
    // not mean that the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.size(), QSize(949, 688));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.Version(), QStringLiteral("1,0,0,5"));

    // Moved with 22 x 22, the caption buttons keep the size of one 20 x 20 frame.
    auto* minimize = window.findChild<QWidget*>(QString::number(kMinimize));
    auto* close = window.findChild<QWidget*>(QString::number(kClose));
    ASSERT_NE(minimize, nullptr);
    ASSERT_NE(close, nullptr);
    const QImage shot = window.grab().toImage();
    // The two 20 pixel buttons stand 3 pixels apart: 895 + 20 + 3 = 918.
    EXPECT_EQ(minimize->geometry(), QRect(895, 10, 20, 20));
    EXPECT_EQ(close->geometry(), QRect(918, 10, 20, 20));

    CXPTabCtrl* tabs = window.TabControl();
    ASSERT_EQ(tabs, window.findChild<CXPTabCtrl*>(QString::number(kTabs)));
    ASSERT_EQ(tabs->GetItemCount(), 3);
    EXPECT_EQ(tabs->GetItemText(0), QStringLiteral("이미지 수집"));
    EXPECT_EQ(tabs->GetItemText(1), QStringLiteral("메타태그 삭제"));
    EXPECT_EQ(tabs->GetItemText(2), QStringLiteral("이미지 변경"));
    EXPECT_EQ(tabs->GetItemSize(), QSize(100, 24));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(PagesVisible(window), (std::vector<bool>{true, false, false}));
    auto* page = window.findChild<QWidget*>(QStringLiteral("page0"));
    EXPECT_EQ(page->parentWidget(), tabs);
    // The position is relative to the tab control, which is the page's parent. The picture test
    // below adds the same 8 and 30 to the control's own position to find a page pixel.
    EXPECT_EQ(page->geometry(), QRect(8, 30, 904, 518));

    // The title band is red, and the version text is drawn in white inside its box.
    const QColor band = shot.pixelColor(400, 20);
    EXPECT_GT(band.red(), 150);
    EXPECT_LT(band.green(), 100);
    // Counts nearly white pixels in the 80 x 10 area from (136, 15), 800 in all. Asking for more
    // than 20 proves that text was drawn without depending on the exact glyph shapes of the
    // installed font.
    int white = 0;
    for (int y = 15; y < 25; ++y)
        for (int x = 136; x < 216; ++x)
            white += shot.pixelColor(x, y).lightness() > 240 ? 1 : 0;
    EXPECT_GT(white, 20);
    for (int x = 136; x < 216; ++x) // nothing drawn below the box
        EXPECT_LT(shot.pixelColor(x, 27).lightness(), 200) << x;
}

TEST_F(MainWindowTest, ChoosingATabShowsItsPageOnly)
{
    COmbrelicDlg window(settings, Services(0));
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    CXPTabCtrl* tabs = window.TabControl();

    // The order covers a jump from the first tab to the last, a step back, a second click on the
    // tab already chosen and the return to the start. For 2 the expected visibility is {false,
    // false, true}.
    for (int index : {2, 1, 1, 0}) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->GetItemRect(index).center());
        std::vector<bool> expected(3, false);
        expected[static_cast<std::size_t>(index)] = true;
        EXPECT_EQ(PagesVisible(window), expected) << index;
        EXPECT_EQ(tabs->GetCurSel(), index);
    }
}

// Tab walks the caption buttons, the tab control and the pages in the order they are made.
TEST_F(MainWindowTest, TabVisitsTheControlsInTheirOrder)
{
    COmbrelicDlg window(settings, Services(0));
    ASSERT_TRUE(window.OnInitDialog());
    QStringList order;
    // The focus chain is a ring, so the walk ends when it comes back to the window.
    for (QWidget* widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        // Keeps direct children of the window and of the tab control; helper widgets deeper inside
        // them would otherwise add entries to the order.
        if (widget->parentWidget() == &window || widget->parentWidget() == window.TabControl())
            order << widget->objectName();
    }
    EXPECT_EQ(order, QStringList({QString::number(kMinimize), QString::number(kClose),
                                  QString::number(kTabs), "page0", "page1", "page2"}));
}

TEST_F(MainWindowTest, EnterAndEscapeCloseNothing)
{
    COmbrelicDlg window(settings, Services(0));
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    auto* page = window.findChild<QWidget*>(QStringLiteral("page0"));
    // The keys go both to the window and to a page, because a key that a page ignores travels up
    // to its parents and must not close the window from there either.
    for (QWidget* target : {static_cast<QWidget*>(&window), page}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(page->isVisible());
}

TEST_F(MainWindowTest, CloseButtonClosesTheWindow)
{
    COmbrelicDlg window(settings, Services(0));
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    auto* close = window.findChild<QAbstractButton*>(QString::number(kClose));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, AnotherPublishedVersionHandsOverToTheUpdater)
{
    COmbrelicDlg window(settings, Services(1));
    // A false return tells the caller not to go on with this window. The update result 1 alone
    // causes it, since the recorded launch reports success.
    EXPECT_FALSE(window.OnInitDialog());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.TabControl(), nullptr); // nothing after the hand-over runs

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("업데이트 처리.."));
    EXPECT_EQ(messages[0].title,
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    EXPECT_EQ(messages[0].buttons, MessageRequest::Buttons::Ok);

    const QString folder = QCoreApplication::applicationDirPath();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, folder + QStringLiteral("/Update"));
    EXPECT_EQ(launches[0].args, QStringList{QStringLiteral("Vistolan")});
    EXPECT_EQ(launches[0].folder, folder);
}

TEST_F(MainWindowTest, PageThatCannotBeMadeIsMissingAndOtherTabsWork)
{
    // Page 1 fails, so the remaining pages close the gap: factory index 2 becomes tab 1. The form
    // collection shrinks with the tabs, which keeps tab and form indexes equal.
    COmbrelicDlg window(settings, Services(0, {1}));
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    CXPTabCtrl* tabs = window.TabControl();
    ASSERT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetItemText(0), QStringLiteral("이미지 수집"));
    EXPECT_EQ(tabs->GetItemText(1), QStringLiteral("이미지 변경"));
    EXPECT_EQ(window.Forms().GetCount(), 2);

    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->GetItemRect(1).center());
    // Tab 1 was clicked, yet the third entry is true, because the result is ordered by factory
    // index.
    EXPECT_EQ(PagesVisible(window), (std::vector<bool>{false, false, true}));
}

TEST_F(MainWindowTest, SystemMenuEndsWithSeparatorAndAboutItem)
{
    COmbrelicDlg window(settings, Services(0));
    ASSERT_TRUE(window.OnInitDialog());
    const QList<QAction*> actions = window.SystemMenu()->actions();
    // Stops the test before actions.size() - 2 could become negative and index outside the list.
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.back()->text(), QStringLiteral("Ombrelic 정보(&A)..."));
    QStringList texts;
    for (QAction* action : actions)
        texts << action->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("닫기(&C)\tAlt+F4")));
}

TEST_F(MainWindowTest, BackgroundDragsTheWindowButControlsDoNot)
{
    COmbrelicDlg window(settings, Services(0));
    ASSERT_TRUE(window.OnInitDialog());
    // A known start position lets both drags be checked against exact coordinates.
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto* page = window.findChild<QWidget*>(QStringLiteral("page0"));
    // A drag of (100, 40) that begins on a page must leave the window where it is.
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(page, QPoint(150, 90));
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, QPoint(150, 90));
    EXPECT_EQ(window.pos(), QPoint(100, 100));

    // The grey band under the title band is bare background.
    const QPoint start(500, 70);
    // Makes sure that no control lies under the start point; otherwise the press would not stand
    // for one on the background.
    ASSERT_EQ(window.childAt(start), nullptr);
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, start);
    // The event is built by hand so that it reports the left button as held during the move:
    // button() is NoButton for a move, while buttons() carries LeftButton. The global position is
    // worked out before the window moves. The shift of (40, 30) takes the window from (100, 100)
    // to (140, 130).
    QMouseEvent moveEvent(QEvent::MouseMove, QPointF(start + QPoint(40, 30)),
                          QPointF(window.mapToGlobal(start + QPoint(40, 30))), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &moveEvent);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 30));
    EXPECT_EQ(window.pos(), QPoint(140, 130));
}

TEST_F(MainWindowTest, RealUpdateCheckAgainstLocalServer)
{
    // Pairs a server answer with the expected start. The same version starts normally, a different
    // one hands over, and a page without a version element counts as no update.
    struct Case {
        const char* answer;
        bool startsNormally;
    };
    for (const Case& c : {Case{"<update><VER>1,0,0,5</VER></update>", true},
                          Case{"<update><VER>1,0,0,6</VER></update>", false},
                          Case{"<html><body><p>Not found</body></html>", true}}) {
        OmbrelicTest::LocalHttpServer server(OmbrelicTest::FixedAnswer(c.answer));
        Ombrelic::DeploymentSettings live;
        live.updateUrl = server.url("/cs/update/Vistolan/update.xml");
        live.timeoutSeconds = 20;
        COmbrelicDlg::Services services = Services(0);
        // Only the check is replaced; launches are still recorded, so the hand-over case starts no
        // real process. live is captured by reference and is declared before the window, so it
        // outlives it.
        services.checkUpdate = [&live](std::string& own) {
            return Ombrelic::CheckUpdate(live, own);
        };
        // The record is shared by all rounds, and each round expects exactly 0 or 1 launches of
        // its own.
        launches.clear();
        COmbrelicDlg window(live, services);
        EXPECT_EQ(window.OnInitDialog(), c.startsNormally) << c.answer;
        EXPECT_EQ(launches.size(), c.startsNormally ? 0u : 1u) << c.answer;
        if (c.startsNormally) {
            EXPECT_EQ(window.Version(), QStringLiteral("1,0,0,5"));
        }
    }
}

TEST_F(MainWindowTest, UnreachableUpdateServerStartsNormally)
{
    Ombrelic::DeploymentSettings live;
    // A loopback address with a port where no server is expected, so the check fails without
    // leaving the machine.
    live.updateUrl = "http://127.0.0.1:1/cs/update/Vistolan/update.xml";
    live.timeoutSeconds = 5;
    COmbrelicDlg::Services services = Services(0);
    services.checkUpdate = [&live](std::string& own) { return Ombrelic::CheckUpdate(live, own); };
    COmbrelicDlg window(live, services);
    EXPECT_TRUE(window.OnInitDialog());
    EXPECT_TRUE(launches.empty());
    // A failed check stays silent: the user sees no message and the program simply starts.
    EXPECT_TRUE(messages.empty());
}

// The real window with the real pages, one picture per tab. Set OMBRELIC_SCREENSHOT_DIR to
// keep the pictures for a look.
TEST(MainWindowPictures, EveryTabShowsItsRealPage)
{
    OmbrelicTest::TempDir home;
    // HOME is redirected before the window exists, so code that looks it up while the real pages
    // are made finds the temporary folder.
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    Ombrelic::DeploymentSettings settings;
    COmbrelicDlg window(settings);
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CXPTabCtrl* tabs = window.TabControl();
    ASSERT_EQ(tabs->GetItemCount(), 3);
    const QByteArray folder = qgetenv("OMBRELIC_SCREENSHOT_DIR");
    for (int index = 0; index < 3; ++index) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->GetItemRect(index).center());
        // Form index and tab index must agree after each click, which holds here because all three
        // pages were made.
        EXPECT_EQ(window.Forms().GetCurForm(), index);
        const QImage shot = window.grab().toImage();
        // The page area is the page's own white, not the window background.
        EXPECT_EQ(shot.pixelColor(tabs->x() + 8 + 450, tabs->y() + 30 + 5), QColor(Qt::white));
        if (!folder.isEmpty())
            shot.save(QString::fromUtf8(folder) + QStringLiteral("/main_tab%1.png").arg(index));
    }
}

// Files handed to the program (command line, second start) show the metadata page, listed as
// picked files are: a file that cannot be opened is reported and left out.
TEST(MainWindowOpenFiles, ShowTheMetadataPageAndListThePicturesAsPicked)
{
    OmbrelicTest::TempDir home;
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    std::vector<QString> messages;
    Ombrelic::SetMessageHook([&messages](const MessageRequest& request) {
        messages.push_back(request.text);
        return Ombrelic::MessageAnswer::Ok;
    });
    // The real metadata page, decoding in the process.
    COmbrelicDlg::Services services;
    // Returns 0 without touching the version string, as this test does not look at it.
    services.checkUpdate = [](std::string&) { return 0; };
    services.startDetached = [](const QString&, const QStringList&, const QString&) {
        return true;
    };
    services.makePage = [](int index, QWidget* tab) -> KVX::KVX_Frame::KVX_PopupBase* {
        // Only index 1 needs the real metadata page; plain pages fill the other tabs.
        if (index == 1)
            return new CSubMetaClearDlg(tab, OmbrelicTest::TestDecoder());
        return new KVX::KVX_Frame::KVX_PopupBase(141 + index, tab);
    };
    Ombrelic::DeploymentSettings settings;
    COmbrelicDlg window(settings, services);
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    CXPTabCtrl* tabs = window.TabControl();
    // Starts from tab 2, so that both outcomes can be told apart: an empty list must leave it
    // there, and real files must switch to tab 1.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->GetItemRect(2).center());
    ASSERT_EQ(window.Forms().GetCurForm(), 2);

    window.OpenFiles({});
    EXPECT_EQ(window.Forms().GetCurForm(), 2); // nothing handed: nothing changes

    // The missing file stands between two good ones, which shows that a failure does not end the
    // loading: three paths give one message and two entries, still in the order given.
    window.OpenFiles({QString::fromStdString(OmbrelicTest::Fixture("exif.jpg")),
                      QString::fromStdString(home.file("missing.jpg")),
                      QString::fromStdString(OmbrelicTest::Fixture("plain.png"))});
    EXPECT_EQ(window.Forms().GetCurForm(), 1);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    auto* page = window.findChild<CSubMetaClearDlg*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    ASSERT_EQ(page->Images().GetCount(), 2);
    EXPECT_EQ(page->Images().GetAt(0).strFilePath, OmbrelicTest::Fixture("exif.jpg"));
    EXPECT_EQ(page->Images().GetAt(1).strFilePath, OmbrelicTest::Fixture("plain.png"));
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("파일오픈 실패!")});
    // There is no fixture here to clear the hook, which refers to the local vector.
    Ombrelic::SetMessageHook({});
}

// A window minimised by the user comes back when a second start asks for it.
TEST_F(MainWindowTest, BringToFrontRestoresAMinimisedWindow)
{
    COmbrelicDlg window(settings, Services(0));
    ASSERT_TRUE(window.OnInitDialog());
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    window.BringToFront(QStringLiteral("activation-token"));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    // The token is passed on through the process environment, where it would stay for later tests
    // if it were not removed below.
    EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("activation-token"));
    qunsetenv("XDG_ACTIVATION_TOKEN");
}
