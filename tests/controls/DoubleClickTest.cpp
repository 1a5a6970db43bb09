#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "SkinTestStrips.h"
#include "controls/KVX_Button.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_Skin_Button.h"

using namespace KVX::KVX_Control;
using SkinTestStrips::MakeStrip;

namespace
{

// A control on the host, and a spy on the signal that reports its clicks.
struct Made {
    std::unique_ptr<QWidget> control;
    std::unique_ptr<QSignalSpy> clicks;
};

Made ButtonEx(QWidget& host)
{
    auto button = std::make_unique<KVX_ButtonEx>(&host);
    button->SetStyle(1);
    button->SetHorizontal(true);
    (void)button->SetBitmap(MakeStrip(3, {120, 26}));
    auto spy = std::make_unique<QSignalSpy>(button.get(), &QAbstractButton::clicked);
    return {std::move(button), std::move(spy)};
}

Made CaptionButton(QWidget& host)
{
    auto button = std::make_unique<KVX_Button>(&host);
    button->SetStyle(4);
    button->SetHorizontal(true);
    (void)button->SetBitmap(MakeStrip(5, {20, 20}));
    auto spy = std::make_unique<QSignalSpy>(button.get(), &QAbstractButton::clicked);
    return {std::move(button), std::move(spy)};
}

Made CheckBox(QWidget& host)
{
    auto box = std::make_unique<KVX_CheckBoxEx>(&host);
    box->SetMode(3);
    (void)box->SetBitmap(MakeStrip(4, {13, 13}));
    box->setText(QStringLiteral("자동생성"));
    auto spy = std::make_unique<QSignalSpy>(box.get(), &QAbstractButton::clicked);
    return {std::move(box), std::move(spy)};
}

Made NotifyLabel(QWidget& host)
{
    auto label = std::make_unique<KVX_FontStatic>(QStringLiteral("회 전:"), &host);
    auto spy = std::make_unique<QSignalSpy>(label.get(), &KVX_FontStatic::clicked);
    return {std::move(label), std::move(spy)};
}

Made SkinButton(QWidget& host)
{
    auto button = std::make_unique<KVX_Skin_Button>();
    button->SetSkin(MakeStrip(5, {40, 26}), MakeStrip(5, {6, 26}), MakeStrip(5, {6, 26}), 5);
    (void)button->Create(1101, 40, &host);
    auto spy = std::make_unique<QSignalSpy>(button.get(), &QAbstractButton::clicked);
    return {std::move(button), std::move(spy)};
}

} // namespace

// A double click made by the window system (press, release, then the second press as a double
// click): the owner-drawn controls act once, only the skin button turns it into two clicks.
TEST(DoubleClickTest, OnlyTheSkinButtonActsTwice)
{
    struct Case {
        const char* name;
        std::function<Made(QWidget&)> make;
        int clicks;
    };
    const Case cases[] = {
        {"page command button", ButtonEx, 1}, {"caption button", CaptionButton, 1},
        {"check box", CheckBox, 1},           {"notifying label", NotifyLabel, 1},
        {"skin button", SkinButton, 2},
    };
    for (const Case& c : cases) {
        QWidget host;
        Made made = c.make(host);
        made.control->move(20, 40);
        if (made.control->size().width() < 30)
            made.control->resize(100, 26);
        made.control->show();
        SkinTestStrips::ShowHost(host);
        (void)made.control->grab();
        const QPoint inside = made.control->mapTo(&host, QPoint(5, 5));
        QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, {}, inside);
        EXPECT_EQ(made.clicks->count(), c.clicks) << c.name;

        // A later single click is a click as usual.
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, inside);
        EXPECT_EQ(made.clicks->count(), c.clicks + 1) << c.name;
    }
}

// A double-clicked check box ends in the other state, and its parent hears of one change.
TEST(DoubleClickTest, CheckBoxChangesOnce)
{
    QWidget host;
    Made made = CheckBox(host);
    auto* box = static_cast<KVX_CheckBoxEx*>(made.control.get());
    box->setGeometry(20, 40, 100, 16);
    SkinTestStrips::ShowHost(host);
    QSignalSpy toggles(box, &QAbstractButton::toggled);
    QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(25, 45));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(toggles.count(), 1);
}
