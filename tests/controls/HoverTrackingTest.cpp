#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "SkinTestStrips.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_Skin_Button.h"

using namespace KVX::KVX_Control;
using SkinTestStrips::MakeStrip;

namespace
{

void SendMove(QWidget& widget, QPoint position, Qt::MouseButtons buttons)
{
    QMouseEvent move(QEvent::MouseMove, position, widget.mapToGlobal(position), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

struct Control {
    const char* name;
    std::function<QWidget*(QWidget& host)> make;
    std::function<bool(QWidget*)> hover;
};

} // namespace

// The skin button and the check box light when the mouse moves onto them, not when it is
// dragged onto them with the button held; leaving, losing the focus and deactivation clear it.
TEST(HoverTrackingTest, DraggedInDoesNotLight)
{
    const Control controls[] = {
        {"skin button",
         [](QWidget& host) -> QWidget* {
             auto* button = new KVX_Skin_Button;
             button->SetSkin(MakeStrip(5, {60, 26}), QPixmap(), QPixmap(), 5);
             button->Create(1101, 40, &host);
             return button;
         },
         [](QWidget* w) { return static_cast<KVX_Skin_Button*>(w)->IsHover(); }},
        {"check box",
         [](QWidget& host) -> QWidget* {
             auto* box = new KVX_CheckBoxEx(&host);
             box->SetMode(3);
             box->SetBitmap(MakeStrip(4, {13, 13}));
             box->setGeometry(40, 481, 80, 16);
             box->show();
             return box;
         },
         [](QWidget* w) { return static_cast<KVX_CheckBoxEx*>(w)->IsHover(); }},
    };
    for (const Control& c : controls) {
        QWidget host;
        SkinTestStrips::ShowHost(host);
        QWidget* control = c.make(host);
        const QPoint inside(6, 6);

        // Pressed outside, then moved onto the control.
        QTest::mousePress(&host, Qt::LeftButton, {}, {5, 5});
        QTest::mouseMove(control, inside);
        SendMove(*control, inside, Qt::LeftButton);
        EXPECT_FALSE(c.hover(control)) << c.name;
        EXPECT_EQ(SkinTestStrips::FrameShown(*control, {2, 2}), 0) << c.name;
        QTest::mouseRelease(&host, Qt::LeftButton, {}, {5, 5});

        // A plain move lights it.
        SendMove(*control, inside, Qt::NoButton);
        EXPECT_TRUE(c.hover(control)) << c.name;
        EXPECT_EQ(SkinTestStrips::FrameShown(*control, {2, 2}), 1) << c.name;

        // Still lit while the button is held over it; a move off it clears it.
        SendMove(*control, inside, Qt::LeftButton);
        EXPECT_TRUE(c.hover(control)) << c.name;
        SendMove(*control, {-5, -5}, Qt::NoButton);
        EXPECT_FALSE(c.hover(control)) << c.name;

        // Leave, focus loss and deactivation clear it.
        const QEvent::Type clearing[] = {QEvent::Leave, QEvent::FocusOut, QEvent::WindowDeactivate};
        for (const QEvent::Type type : clearing) {
            SendMove(*control, inside, Qt::NoButton);
            ASSERT_TRUE(c.hover(control)) << c.name;
            if (type == QEvent::FocusOut) {
                QFocusEvent event(type);
                QApplication::sendEvent(control, &event);
            } else {
                QEvent event(type);
                QApplication::sendEvent(control, &event);
            }
            EXPECT_FALSE(c.hover(control)) << c.name << " event " << type;
        }
        delete control;
    }
}
