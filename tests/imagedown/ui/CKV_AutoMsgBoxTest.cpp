#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "imagedown/ui/CKV_AutoMsgBox.h"
#include "platform/ui/MessageBoxes.h"

namespace
{

QMessageBox* OpenBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
            return box;
    }
    return nullptr;
}

// Presses the first button of the open box after a delay, the way a user would answer.
void AnswerLater(int delayMs, bool* sawBoxOpen = nullptr)
{
    QTimer::singleShot(delayMs, [sawBoxOpen] {
        QMessageBox* box = OpenBox();
        if (sawBoxOpen != nullptr)
            *sawBoxOpen = box != nullptr;
        if (box != nullptr && !box->buttons().isEmpty())
            box->buttons().front()->click();
    });
}

} // namespace

TEST(AutoMsgBox, OkBoxClosesItselfAfterTimeout)
{
    QWidget owner;
    CKV_AutoMsgBox box(&owner);
    bool answered = false;
    // A safety net in case the box did not close by itself: the test then fails, not hangs. It
    // dies with the owner, so it never fires into a later test.
    QTimer::singleShot(20000, &owner, [&answered] {
        answered = true;
        if (QMessageBox* open = OpenBox())
            open->buttons().front()->click();
    });
    box.Show(QStringLiteral("다운로드완료"), QStringLiteral("Ombrelic"), 200, CKV_AutoMsgBox::MB_OK,
             true);
    EXPECT_FALSE(answered);
    EXPECT_EQ(box.Caption(), QStringLiteral("Ombrelic"));
    EXPECT_EQ(OpenBox(), nullptr);
}

TEST(AutoMsgBox, YesNoBoxAndBoxWithoutAutoCloseWaitForTheUser)
{
    QWidget owner;
    for (auto [type, autoClose] : {std::pair{unsigned(CKV_AutoMsgBox::MB_YESNO), true},
                                   std::pair{unsigned(CKV_AutoMsgBox::MB_OK), false}}) {
        CKV_AutoMsgBox box(&owner);
        bool stillOpen = false;
        // Well past the time-out the box must still be there; then the user answers.
        AnswerLater(1000, &stillOpen);
        box.Show(QStringLiteral("질문"), QStringLiteral("Ombrelic"), 50, type, autoClose);
        EXPECT_TRUE(stillOpen) << type;
    }
}

TEST(AutoMsgBox, UserAnswerFirstLeavesNoLateCloseBehind)
{
    QWidget owner;
    {
        CKV_AutoMsgBox box(&owner);
        AnswerLater(10);
        box.Show(QStringLiteral("다운로드실패"), QStringLiteral("Ombrelic"), 300,
                 CKV_AutoMsgBox::MB_OK, true);
    }
    // Another window with the same title opens after the first box is gone; the first box's
    // time-out must not close it.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Ombrelic"));
    other.show();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 800)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(other.isVisible());
}

TEST(AutoMsgBox, PassesTextTitleButtonsAndIconToTheFacade)
{
    Ombrelic::MessageRequest seen;
    Ombrelic::SetMessageHook([&seen](const Ombrelic::MessageRequest& request) {
        seen = request;
        return Ombrelic::MessageAnswer::Ok;
    });
    CKV_AutoMsgBox box(nullptr);
    box.Show(QStringLiteral("다운로드완료"), QStringLiteral("Ombrelic"), 2000,
             CKV_AutoMsgBox::MB_OKCANCEL | CKV_AutoMsgBox::MB_ICONSTOP, true);
    Ombrelic::SetMessageHook({});
    EXPECT_EQ(seen.text, QStringLiteral("다운로드완료"));
    EXPECT_EQ(seen.title, QStringLiteral("Ombrelic"));
    EXPECT_EQ(seen.buttons, Ombrelic::MessageRequest::Buttons::OkCancel);
    EXPECT_EQ(seen.icon, Ombrelic::MessageRequest::Icon::Stop);
    EXPECT_EQ(seen.autoCloseMs, 2000);
}
