/*
 * Runs the main window with its three pages and checks what assistive tools and keyboard users get
 * from it: roles, names, values and actions on one side, page switching, drawn focus and Enter on
 * the other. Each test starts from a newly built and shown window, with page 0 in front. Controls
 * are found through their page's object name and their id, then asked through Qt's accessibility
 * interface or sent real key events. The focus tests depend on the window being active and on the
 * right page being shown before a control is given the focus.
 */
#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "TestDecoder.h"
#include "TestFiles.h"
#include "adjust/ui/CSubAdjustDlg.h"
#include "app/COmbrelicDlg.h"
#include "controls/AccessibleControls.h"
#include "controls/CXPTabCtrl.h"
#include "controls/KVX_ButtonEx.h"
#include "imagedown/ui/CSubImageDownDlg.h"
#include "metaclear/ui/CSubMetaClearDlg.h"
#include "res/ControlIds.h"

namespace
{

namespace Id = Ombrelic::ControlId;

// The main window with its three real pages, decoding in the process, as a screen reader meets it.
class Accessibility : public ::testing::Test
{
  protected:
    // A failed assertion in here keeps the test body from running, so the tests can use the window
    // without checking it again.
    void SetUp() override
    {
        // Set before the window is built, so that what is derived from HOME during the test lies
        // in the temporary directory.
        qputenv("HOME", QByteArray::fromStdString(home.path().string()));
        // Comes before the first accessibility query, because Qt keeps the interface it first
        // makes for an object.
        KVX::KVX_Control::InstallAccessibleControls();
        COmbrelicDlg::Services services;
        // The update check returns at once, and startDetached below reports success without
        // launching anything.
        services.checkUpdate = [](std::string&) { return 0; };
        services.startDetached = [](const QString&, const QStringList&, const QString&) {
            return true;
        };
        // The index is the position of the tab, and the tests rely on this order: 0 collects
        // images, 1 clears meta tags, 2 adjusts images. The lambda reads the fixture's settings
        // through this, so they have to outlive the window.
        services.makePage = [this](int index, QWidget* tab) -> KVX::KVX_Frame::KVX_PopupBase* {
            switch (index) {
            case 0:
                return new CSubImageDownDlg(tab, OmbrelicTest::TestDecoder(), settings);
            case 1:
                return new CSubMetaClearDlg(tab, OmbrelicTest::TestDecoder());
            default:
                return new CSubAdjustDlg(tab, OmbrelicTest::TestDecoder());
            }
        };
        window = std::make_unique<COmbrelicDlg>(settings, services);
        ASSERT_TRUE(window->OnInitDialog());
        window->show();
        // Focus and key events need a window that is really on the screen, so the tests wait for
        // it here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Turned on by hand, as a test cannot count on a screen reader having done it.
        QAccessible::setActive(true);
    }
    // The window goes first, while the settings it was built with and the directory behind HOME
    // still exist.
    void TearDown() override { window.reset(); }

    CXPTabCtrl* Tabs() const { return window->TabControl(); }
    // A control's object name is its id in decimal. Only direct children of the page are searched,
    // so a control of the same number nested deeper is not taken by mistake. The result is null
    // when the page or the control is not found, or when the control is not a T.
    template <typename T> T* Find(const char* page, int id) const
    {
        QWidget* owner = window->findChild<QWidget*>(QString::fromUtf8(page));
        return owner ? owner->findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly)
                     : nullptr;
    }

    OmbrelicTest::TempDir home;
    Ombrelic::DeploymentSettings settings;
    std::unique_ptr<COmbrelicDlg> window;
};

// What a screen reader says of every control it can reach: none may be nameless.
TEST_F(Accessibility, EveryControlOfEveryPageHasARoleAndAName)
{
    // Roles a user acts on or reads as a whole; static texts are named by what they show, and
    // the preview's border is no control.
    const std::vector<QAccessible::Role> named = {
        QAccessible::PushButton, QAccessible::CheckBox, QAccessible::EditableText,
        QAccessible::Slider,     QAccessible::ComboBox, QAccessible::Table,
        QAccessible::List,       QAccessible::PageTab,  QAccessible::PageTabList,
        QAccessible::Grouping,   QAccessible::Client,
    };
    int checked = 0;
    // Collected and not asserted one by one, so that a single run lists every nameless control
    // with its path.
    std::vector<std::string> nameless;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(QAccessibleInterface*, const std::string&)> walk =
        [&](QAccessibleInterface* node, const std::string& path) {
            if (node == nullptr)
                return;
            // Null for children that are no QObject, such as the page tabs; the path then shows
            // "(child)".
            const QObject* object = node->object();
            const std::string here =
                path + "/" + (object ? object->objectName().toStdString() : std::string("(child)"));
            // The window itself is named by its title; lists' cells are their items.
            if (std::find(named.begin(), named.end(), node->role()) != named.end()) {
                ++checked;
                if (node->text(QAccessible::Name).trimmed().isEmpty())
                    nameless.push_back(here + " role " + std::to_string(node->role()));
            }
            // These are checked for a name above but not entered, since what lies below them are
            // items and not controls of the page.
            if (node->role() == QAccessible::Table || node->role() == QAccessible::List ||
                node->role() == QAccessible::ComboBox)
                return;
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), here);
        };
    walk(QAccessible::queryAccessibleInterface(window.get()), "");
    // A walk that ended early would find nothing nameless and pass, so a minimum of visited
    // controls is asked for as well.
    EXPECT_GT(checked, 50);
    EXPECT_TRUE(nameless.empty()) << [&] {
        std::string all;
        for (const std::string& n : nameless)
            all += n + "\n";
        return all;
    }();
}

TEST_F(Accessibility, TheTabControlListsItsPageTabsBeforeThePages)
{
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(Tabs());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    // Three tabs at 0 to 2 and their pages at 3 to 5, so tab 1 belongs to child 4. More children
    // may follow.
    ASSERT_GE(tabs->childCount(), 6);
    const char* titles[] = {"이미지 수집", "메타태그 삭제", "이미지 변경"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* tab = tabs->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), QString::fromUtf8(titles[i]));
        EXPECT_EQ(tab->parent(), tabs);
        // Going down by index and back up by parent and indexOfChild has to agree, or a reader
        // moving through the tree would lose its place.
        EXPECT_EQ(tabs->indexOfChild(tab), i);
        EXPECT_EQ(tab->state().selected, Tabs()->GetCurSel() == i);
        // Accessible rectangles are in screen coordinates, so the tab control's own rectangle is
        // mapped to the screen before the two are compared.
        EXPECT_TRUE(
            tab->rect().intersects(QRect(Tabs()->mapToGlobal(QPoint(0, 0)), Tabs()->size())));
        // The pages follow, named by their tabs.
        QAccessibleInterface* page = tabs->child(3 + i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->text(QAccessible::Name), QString::fromUtf8(titles[i]));
        EXPECT_EQ(tabs->indexOfChild(page), 3 + i);
    }
    // Pressing a tab selects it as a click does.
    QAccessibleActionInterface* press = tabs->child(1)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    // The shown form and the tab's reported state both have to follow the press.
    EXPECT_EQ(window->Forms().GetCurForm(), 1);
    EXPECT_TRUE(tabs->child(1)->state().selected);
}

TEST_F(Accessibility, FieldsAreNamedByTheirLabelsAndSlidersSayTheValueShown)
{
    struct Case {
        const char* page;
        int id;
        const char* name;
    };
    // The accessible name leaves out the colon of the visible caption: the label "감마설정:" gives the
    // name "감마설정".
    const Case cases[] = {
        {"CSubImageDownDlg", Id::kKeyword, "검색 이미지정보"},
        {"CSubImageDownDlg", Id::kPreviousPage, "이전페이지"},
        {"CSubImageDownDlg", Id::kNextPage, "다음페이지"},
        {"CSubMetaClearDlg", Id::kSavePath, "저장경로"},
        {"CSubMetaClearDlg", Id::kImageList, "이미지리스트"},
        {"CSubMetaClearDlg", Id::kTagList, "메타태그 정보"},
        {"CSubAdjustDlg", Id::kGamma, "감마설정"},
        {"CSubAdjustDlg", Id::kRotate, "회 전"},
    };
    for (const Case& c : cases) {
        auto* control = Find<QWidget>(c.page, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.id;
    }
    // A drop-down list says its current item as its name, as Qt's do on this desktop; its label
    // names it through the label relation.
    const std::pair<int, const char*> labelledLists[] = {{Id::kAutoCount, "생성갯수:"},
                                                         {Id::kCrop, "픽셀 자르기"}};
    for (const auto& [id, label] : labelledLists) {
        QAccessibleInterface* node =
            QAccessible::queryAccessibleInterface(Find<QWidget>("CSubAdjustDlg", id));
        // Pairs of an interface and its relation; the first of the pair is the label itself, whose
        // text is compared as shown, colon included.
        const auto labels = node->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << id;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), QString::fromUtf8(label)) << id;
    }
    // The caption buttons show only pictures.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->findChild<QWidget*>("1023"))
                  ->text(QAccessible::Name),
              QStringLiteral("최소화"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->findChild<QWidget*>("1022"))
                  ->text(QAccessible::Name),
              QStringLiteral("닫기"));

    // 0..200 with the page showing the position less 100.
    auto* gamma = Find<QSlider>("CSubAdjustDlg", Id::kGamma);
    gamma->setValue(130);
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(gamma);
    ASSERT_NE(slider->valueInterface(), nullptr);
    // The accessible value is what the page displays and not the raw position: 130 - 100 = 30, and
    // the range 0 to 200 becomes -100 to 100.
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 30);
    EXPECT_EQ(slider->valueInterface()->minimumValue().toInt(), -100);
    EXPECT_EQ(slider->valueInterface()->maximumValue().toInt(), 100);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("30"));
    // The same shift applies in the other direction when a value is written: -20 + 100 = 80.
    slider->valueInterface()->setCurrentValue(-20);
    EXPECT_EQ(gamma->value(), 80);
}

TEST_F(Accessibility, CtrlTabAndCtrlPageKeysSwitchPages)
{
    struct Case {
        QKeyCombination keys;
        int page; // after the keys, from page 0
    };
    // The steps build on each other, so their order matters: 0, 1, 2, then forward past the end to
    // 0, back past the start to 2, then 1 and 0. Shift with Tab reaches Qt as Key_Backtab.
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},    {Qt::CTRL | Qt::Key_PageDown, 2},
        {Qt::CTRL | Qt::Key_Tab, 0},    {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 2},
        {Qt::CTRL | Qt::Key_PageUp, 1}, {Qt::CTRL | Qt::Key_PageUp, 0},
    };
    window->activateWindow();
    // From a field of the page, where the focus usually is.
    Find<QWidget>("CSubImageDownDlg", Id::kKeyword)->setFocus();
    for (const Case& c : cases) {
        // Asked anew for each step, because switching pages can move the focus or leave none; the
        // keys then go to the window itself.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(window->Forms().GetCurForm(), c.page);
        EXPECT_EQ(Tabs()->GetCurSel(), c.page);
    }
}

// The painted controls draw their focus when the keyboard gave it, not when a click did.
TEST_F(Accessibility, TheKeyboardFocusIsDrawnOnButtonsCheckBoxesAndTabs)
{
    window->activateWindow();
    struct Case {
        int page; // shown first
        QWidget* control;
        const char* picture;
    };
    const Case cases[] = {
        {1, Find<QWidget>("CSubMetaClearDlg", Id::kDeleteAll), "focused_button.png"},
        {2, Find<QWidget>("CSubAdjustDlg", Id::kBatchRotate), "focused_check_box.png"},
        {0, Tabs(), "focused_tabs.png"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.picture;
        // A control on a hidden page cannot take the focus, so its page is brought to the front
        // first.
        Tabs()->SelectByUser(c.page);
        c.control->clearFocus();
        const QImage unfocused = c.control->grab().toImage();
        c.control->setFocus(Qt::MouseFocusReason);
        // Without this, a control that never got the focus would also look unchanged and pass the
        // next check.
        ASSERT_TRUE(c.control->hasFocus()) << c.picture;
        EXPECT_EQ(c.control->grab().toImage(), unfocused) << c.picture;
        // Setting the focus on a control that already has it sends no new focus event, so it has
        // to be given up before the Tab reason can arrive.
        c.control->clearFocus();
        c.control->setFocus(Qt::TabFocusReason);
        const QImage focused = c.control->grab().toImage();
        EXPECT_NE(focused, unfocused) << c.picture;
        if (const QByteArray folder = qgetenv("OMBRELIC_SCREENSHOT_DIR"); !folder.isEmpty())
            focused.scaled(focused.size() * 3).save(QString::fromUtf8(folder) + "/" + c.picture);
    }
}

TEST_F(Accessibility, EnterPressesAFocusedButton)
{
    Tabs()->SelectByUser(1);
    auto* button = Find<KVX::KVX_Control::KVX_ButtonEx>("CSubMetaClearDlg", Id::kDeleteAll);
    ASSERT_NE(button, nullptr);
    window->activateWindow();
    button->setFocus(Qt::TabFocusReason);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    QTest::keyClick(button, Qt::Key_Return);
    // The keypad key brings a modifier of its own, so a button that accepted only keys without
    // modifiers would miss it.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier); // not a press
    // One click for Return and one for the keypad's Enter; a third would mean that Control with
    // Return had pressed the button too.
    EXPECT_EQ(clicks, 2);
}

} // namespace
