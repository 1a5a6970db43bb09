/*
 * Checks how the form collection switches between pages, and how a page paints itself and treats
 * keys. Recording pages write their show and hide events into one shared log and count their
 * paints, so a test can verify the order of events as well as the final state. The fixture puts
 * three hidden pages into a visible host; each test adds the pages it needs, calls ShowForm and
 * compares the result, the current index, the visibility and the log.
 */
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "app/KVX_SubFormCollection.h"
#include "pageframe/KVX_PopupBase.h"

namespace
{

// A page that records when it really becomes hidden ("0-") or shown ("0+"), into a log shared by
// all pages, and counts the times it is painted.
class RecordingPage : public KVX::KVX_Frame::KVX_PopupBase
{
  public:
    // All pages pass the same 141 to the base class; m_id is what tells them apart in the log. The
    // log is held by reference and must outlive the page.
    RecordingPage(int id, QWidget* parent, std::vector<std::string>& log)
        : KVX_PopupBase(141, parent), m_id(id), m_log(log)
    {
    }
    int Paints() const { return m_paints; }

  protected:
    void showEvent(QShowEvent* event) override
    {
        // Spontaneous events come from the window system, for example when the host is minimised.
        // Leaving them out keeps the log to changes made by the program.
        if (!event->spontaneous())
            m_log.push_back(std::to_string(m_id) + "+");
        KVX_PopupBase::showEvent(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        if (!event->spontaneous())
            m_log.push_back(std::to_string(m_id) + "-");
        KVX_PopupBase::hideEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        ++m_paints;
        KVX_PopupBase::paintEvent(event);
    }

  private:
    int m_id;
    std::vector<std::string>& m_log;
    int m_paints = 0;
};

class SubFormCollectionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host.resize(300, 200);
        for (int i = 0; i < 3; ++i) {
            pages.push_back(std::make_unique<RecordingPage>(i, &host, log));
            // An explicit hide keeps the child hidden when its parent is shown. Without it
            // host.show() would show all three pages and fill the log before the test begins.
            pages.back()->hide();
        }
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void AddAll()
    {
        for (auto& page : pages)
            forms.AddForm(page.get());
    }
    std::vector<bool> Visible() const
    {
        std::vector<bool> visible;
        for (auto& page : pages)
            visible.push_back(page->isVisible());
        return visible;
    }

    // Declaration order matters, as members are destroyed in reverse: the pages go before the log
    // they refer to, and before the host, which would otherwise delete its children a second time.
    QWidget host;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingPage>> pages;
    KVX::KVX_Util::KVX_SubFormCollection forms;
};

} // namespace

TEST_F(SubFormCollectionTest, AddFormReturnsTabIndexes)
{
    EXPECT_EQ(forms.AddForm(pages[0].get()), 0);
    EXPECT_EQ(forms.AddForm(pages[1].get()), 1);
    EXPECT_EQ(forms.AddForm(pages[2].get()), 2);
    // Adding pages selects none of them; -1 means that no page is current yet.
    EXPECT_EQ(forms.GetCurForm(), -1);
}

TEST_F(SubFormCollectionTest, EmptyCollectionShowsNothing)
{
    // -1 asks for the current or first page, and it fails too, as there is neither.
    for (int index : {-1, 0, 1})
        EXPECT_FALSE(forms.ShowForm(index)) << index;
    EXPECT_EQ(forms.GetCurForm(), -1);
}

TEST_F(SubFormCollectionTest, IndexesOutOfRangeChangeNothing)
{
    AddAll();
    ASSERT_TRUE(forms.ShowForm(1));
    log.clear();
    // 3 is the first index past the three pages. The negative values start at -2 because -1 has a
    // meaning of its own.
    for (int index : {3, 4, -2, -100}) {
        EXPECT_FALSE(forms.ShowForm(index)) << index;
        EXPECT_EQ(forms.GetCurForm(), 1);
        EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false}));
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(SubFormCollectionTest, MinusOneShowsFirstPageOrCurrentPageAgain)
{
    AddAll();
    // With no current page, -1 falls back to index 0. Nothing was on show before, so the log holds
    // no hide event.
    EXPECT_TRUE(forms.ShowForm(-1));
    EXPECT_EQ(forms.GetCurForm(), 0);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(log, (std::vector<std::string>{"0+"}));

    // The page on show stays shown, nothing is hidden, and it is painted again at once.
    ASSERT_TRUE(forms.ShowForm(2));
    log.clear();
    const int paints = pages[2]->Paints();
    EXPECT_TRUE(forms.ShowForm(-1));
    EXPECT_EQ(forms.GetCurForm(), 2);
    EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(log.empty());
    EXPECT_GT(pages[2]->Paints(), paints);
}

// Each switch hides the old page before it shows the new one, and paints the new page before
// it returns, without waiting for the event loop.
TEST_F(SubFormCollectionTest, SwitchingHidesOldPageBeforeShowingNewOne)
{
    AddAll();
    const struct {
        int index;
        std::vector<std::string> log;
        std::vector<bool> visible;
    } steps[] = {
        {0, {"0+"}, {true, false, false}},
        {1, {"0-", "1+"}, {false, true, false}},
        {2, {"1-", "2+"}, {false, false, true}},
        // The same index again hides and shows the same page, which ends visible.
        {2, {"2-", "2+"}, {false, false, true}},
        {0, {"2-", "0+"}, {true, false, false}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        log.clear();
        // The count is read right before and after the call with no event processing between, so a
        // higher value can only come from painting inside ShowForm.
        const int paints = pages[static_cast<std::size_t>(step.index)]->Paints();
        EXPECT_TRUE(forms.ShowForm(step.index));
        EXPECT_EQ(forms.GetCurForm(), step.index);
        EXPECT_EQ(log, step.log);
        EXPECT_EQ(Visible(), step.visible);
        EXPECT_GT(pages[static_cast<std::size_t>(step.index)]->Paints(), paints);
    }
}

TEST_F(SubFormCollectionTest, MissingPages)
{
    forms.AddForm(pages[0].get());
    // A null page still takes index 1, so later pages would keep matching their tabs.
    forms.AddForm(nullptr);
    ASSERT_TRUE(forms.ShowForm(0));

    // Only the new page is missing: the old one has been hidden already.
    log.clear();
    // The call fails, yet the current index has moved to 1 and page 0 is hidden, so false does not
    // mean that nothing changed.
    EXPECT_FALSE(forms.ShowForm(1));
    EXPECT_EQ(forms.GetCurForm(), 1);
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"0-"}));

    // The current page is the missing one: nothing changes.
    log.clear();
    // Page 0 exists, but it is not shown: the missing current page ends the call before the index
    // moves.
    EXPECT_FALSE(forms.ShowForm(0));
    EXPECT_EQ(forms.GetCurForm(), 1);
    EXPECT_TRUE(log.empty());
}

TEST(PopupBase, PaintsWhiteAndLeavesEnterAndEscapeToTheWindow)
{
    QWidget window;
    window.resize(200, 100);
    KVX::KVX_Frame::KVX_PopupBase page(141, &window);
    page.setGeometry(0, 0, 200, 100);
    window.show();

    const QImage image = page.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(page.palette().color(QPalette::Window), QColor(Qt::white));

    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&page, &press);
        // An ignored key is offered to the parent next, so a press left unaccepted shows that
        // neither the page nor the window consumed it.
        EXPECT_FALSE(press.isAccepted()) << key;
        EXPECT_TRUE(page.isVisible());
    }
}
