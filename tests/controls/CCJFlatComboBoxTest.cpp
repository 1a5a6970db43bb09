#include <QAbstractItemView>
#include <QApplication>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ListsPixels.h"
#include "controls/CCJFlatComboBox.h"

using KVX::KVX_Control::CCJFlatComboBox;
using namespace ListsPixels;

namespace
{

// The three colours are clearly different from one another, so a single sampled pixel tells which
// palette role painted it.
const QColor kHilite(250, 250, 100);
const QColor kShadow(90, 60, 160);
const QColor kFace(200, 220, 200);

// A window with the combo box and a second control to move the mouse and focus to.
struct Window {
    // Declared before its two children so that it is destroyed last. In the other order the window
    // would try to delete children that are members, not heap objects.
    QWidget window;
    CCJFlatComboBox combo{&window};
    QWidget other{&window};

    Window()
    {
        window.resize(200, 80);
        combo.setGeometry(10, 10, 80, 22);
        other.setGeometry(10, 50, 80, 22);
        other.setFocusPolicy(Qt::StrongFocus);
        combo.addItems({QStringLiteral("1장"), QStringLiteral("2장"), QStringLiteral("3장")});
        // Starting on the last item leaves room for the Up key to move, and makes an unwanted jump
        // to another item visible.
        combo.setCurrentIndex(2);
        QPalette palette = combo.palette();
        palette.setColor(QPalette::Light, kHilite);
        palette.setColor(QPalette::Dark, kShadow);
        palette.setColor(QPalette::Button, kFace);
        combo.setPalette(palette);
        window.show();
        window.activateWindow();
    }
};

// Expected look of the drop button for one drawing state: corners of its face, one pixel in.
struct Look {
    QColor buttonTopLeft, buttonBottomRight;
};

// Checks an enabled, unpressed box. For the 80 by 22 combo box the outer line is sampled at (0, 0)
// and (79, 21), and the face colour just inside it at (1, 1).
void ExpectLook(CCJFlatComboBox& combo, const Look& look)
{
    const QImage image = combo.grab().toImage();
    const QRect rc = combo.rect();
    // The outer line is flat in every state.
    EXPECT_TRUE(Same(At(image, 0, 0), kShadow));
    EXPECT_TRUE(Same(At(image, rc.right(), rc.bottom()), kShadow));
    EXPECT_TRUE(Same(At(image, 1, 1), kFace));
    // Taking one pixel off each side steps over the outer line to the edge of the button's face.
    const QRect face = combo.ButtonRect().adjusted(1, 1, -1, -1);
    EXPECT_TRUE(Same(At(image, face.left(), face.top() + 1), look.buttonTopLeft));
    EXPECT_TRUE(Same(At(image, face.right(), face.bottom()), look.buttonBottomRight));
}

// Both looks have a highlighted top left, so the bottom right sample alone tells raised from
// normal.
const Look kNormal{kHilite, kHilite};
const Look kRaised{kHilite, kShadow};

} // namespace

TEST(CCJFlatComboBoxTest, Defaults)
{
    CCJFlatComboBox combo;
    EXPECT_FALSE(combo.IsButtonHeld() || combo.IsHot() || combo.IsFocused());
    EXPECT_GT(combo.GetButtonWidth(), 0);
    EXPECT_EQ(combo.GetHiliteColor(), combo.palette().color(QPalette::Light));
    EXPECT_EQ(combo.GetShadowColor(), combo.palette().color(QPalette::Dark));
    EXPECT_EQ(combo.GetFaceColor(), combo.palette().color(QPalette::Button));
    EXPECT_EQ(combo.CurrentDrawState(), CCJFlatComboBox::DrawNormal);
}

TEST(CCJFlatComboBoxTest, BorderFollowsMouseAndFocus)
{
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    // The combo box may have received focus when the window was activated, which would make it
    // raised already in the idle step.
    w.other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.other.hasFocus(); }));
    EXPECT_EQ(w.combo.GetShadowColor(), kShadow);

    struct Step {
        const char* what;
        std::function<void()> act;
        CCJFlatComboBox::DrawState state;
        Look look;
    };
    // The steps build on each other: each cause of the raised look is taken away again before the
    // next one is tried, so mouse and focus are proved separately.
    const Step steps[] = {
        {"idle", [] {}, CCJFlatComboBox::DrawNormal, kNormal},
        {"mouse over", [&] { QTest::mouseMove(&w.combo, QPoint(20, 10)); },
         CCJFlatComboBox::DrawRaised, kRaised},
        {"mouse gone", [&] { QTest::mouseMove(&w.other, QPoint(20, 10)); },
         CCJFlatComboBox::DrawNormal, kNormal},
        {"focus", [&] { w.combo.setFocus(); }, CCJFlatComboBox::DrawRaised, kRaised},
        {"focus gone", [&] { w.other.setFocus(); }, CCJFlatComboBox::DrawNormal, kNormal},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Lets pending enter, leave and focus events arrive before the state is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.combo.CurrentDrawState(), step.state);
        ExpectLook(w.combo, step.look);
    }
}

TEST(CCJFlatComboBoxTest, SunkenWhilePressed)
{
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QTest::mouseMove(&w.combo, QPoint(20, 10));
    QTest::mousePress(&w.combo, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(w.combo.CurrentDrawState(), CCJFlatComboBox::DrawPressed);
    const QImage image = w.combo.grab().toImage();
    // The button face is drawn sunken and one pixel further right and down.
    const QRect face = w.combo.ButtonRect().adjusted(1, 1, -1, -1).translated(1, 1);
    EXPECT_TRUE(Same(At(image, face.left(), face.top() + 1), kShadow));
    EXPECT_TRUE(Same(At(image, face.right(), face.bottom()), kHilite));
    EXPECT_TRUE(Same(At(image, 0, 0), kShadow));
    EXPECT_TRUE(Same(At(image, w.combo.width() - 1, w.combo.height() - 1), kShadow));

    // Closing the list ends the pressed state without a mouse release. The mouse may still be over
    // the box, so the test rules out pressed but does not demand normal.
    w.combo.hidePopup();
    EXPECT_FALSE(w.combo.IsButtonHeld());
    EXPECT_NE(w.combo.CurrentDrawState(), CCJFlatComboBox::DrawPressed);
}

TEST(CCJFlatComboBoxTest, DisabledBoxIsFlatWithHighlightRing)
{
    Window w;
    // Disabled before the mouse arrives, so the samples below also show that hovering does not
    // raise a disabled box.
    w.combo.setEnabled(false);
    QTest::mouseMove(&w.combo, QPoint(20, 10));
    const QImage image = w.combo.grab().toImage();
    EXPECT_TRUE(Same(At(image, 0, 0), kShadow));
    EXPECT_TRUE(Same(At(image, 1, 1), kHilite));
    const QRect face = w.combo.ButtonRect().adjusted(1, 1, -1, -1);
    EXPECT_TRUE(Same(At(image, face.left(), face.top() + 1), kFace));
}

TEST(CCJFlatComboBoxTest, ShowsTheCurrentItem)
{
    Window w;
    // The text area between the border and the button: it starts at (3, 3) and its last column is
    // ButtonRect().left() - 2, which keeps the button's edge out of the count.
    const QRect field(3, 3, w.combo.ButtonRect().left() - 4, w.combo.height() - 6);
    const QImage shown = w.combo.grab().toImage();
    // The field's corner serves as the background reference, which relies on the text not reaching
    // that pixel.
    const QColor fieldBack = At(shown, field.left(), field.top());
    EXPECT_GT(InkCount(shown, fieldBack, field), 10);
    // Index -1 means no current item. An ink count of zero in the same area then shows that the
    // earlier ink was the item's text.
    w.combo.setCurrentIndex(-1);
    EXPECT_EQ(InkCount(w.combo.grab().toImage(), fieldBack, field), 0);
}

TEST(CCJFlatComboBoxTest, AltWithACharacterIsSwallowed)
{
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.combo.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.combo.hasFocus(); }));
    // The shortcut acts as a detector: it belongs to the window and would fire if the combo box
    // let Alt+1 pass.
    QShortcut shortcut(QKeySequence(Qt::ALT | Qt::Key_1), &w.window);
    QSignalSpy activated(&shortcut, &QShortcut::activated);
    QTest::keyClick(&w.combo, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(activated.count(), 0);
    // The first item begins with \"1\", so a key search on that character would have moved the
    // index from 2 to 0.
    EXPECT_EQ(w.combo.currentIndex(), 2);
    // Plain keys still pick items.
    QTest::keyClick(&w.combo, Qt::Key_Up);
    EXPECT_EQ(w.combo.currentIndex(), 1);
}

// After an item is picked with the mouse the box is hot only if the pointer is over it: once the
// focus moves on it is flat when the pick was made below it, without the mouse having to pass
// over it again, and raised when the pointer stayed on it.
TEST(CCJFlatComboBoxTest, AfterAPickHotOnlyWhereThePointerIs)
{
    const struct {
        const char* what;
        int item;
        bool overBox; // the item lies over the box
        CCJFlatComboBox::DrawState afterFocus;
        Look look;
    } cases[] = {
        {"below the box", 2, false, CCJFlatComboBox::DrawNormal, kNormal},
        {"over the box", 0, true, CCJFlatComboBox::DrawRaised, kRaised},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        w.window.resize(200, 200);
        w.combo.setCurrentIndex(1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        w.other.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.other.hasFocus(); }));

        QTest::mouseMove(&w.combo, QPoint(20, 10));
        QTest::mouseClick(&w.combo, Qt::LeftButton, {}, QPoint(20, 10));
        QAbstractItemView* view = w.combo.view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
        // The open list holds the mouse: window systems then tell the box of no leave, and it
        // still counts as under the mouse when the list closes. The offscreen platform of the
        // tests sends a leave all the same; the box is put back as the window systems leave it.
        w.combo.setAttribute(Qt::WA_UnderMouse, true);
        // The list takes no pick from a release that follows its opening at once.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect item = view->visualRect(view->model()->index(c.item, 0));
        const QPoint itemOnScreen = view->viewport()->mapToGlobal(item.center());
        ASSERT_EQ(w.combo.rect().contains(w.combo.mapFromGlobal(itemOnScreen)), c.overBox);
        QTest::mouseMove(view->viewport(), item.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
        EXPECT_EQ(w.combo.currentIndex(), c.item);
        // Focused after the pick: raised either way.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.combo.hasFocus());
        EXPECT_EQ(w.combo.CurrentDrawState(), CCJFlatComboBox::DrawRaised);

        QTest::keyClick(&w.combo, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.other.hasFocus(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.combo.CurrentDrawState(), c.afterFocus);
        ExpectLook(w.combo, c.look);
    }
}
