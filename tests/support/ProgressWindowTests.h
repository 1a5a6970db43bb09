/*
 * Runs the same three checks on each dialog that a DialogCase can build. SetUp shows a fresh owner
 * window and has the case's factory make the dialog for it, so nothing carries over from one check
 * to the next. The factory must return a dialog that is still hidden and belongs to the owner it
 * was given, since the fixture keeps only a plain pointer and never deletes it.
 */
#pragma once

// The checks every progress window of the pages passes: laid out from its template, not closable
// by the user, centred over its owner. Each test program instantiates them for its own windows.
#include <functional>
#include <memory>

#include <QGroupBox>
#include <QProgressBar>
#include <QTest>
#include <QWidget>

#include "pageframe/CProgressInfoDlg.h"
#include "res/ControlIds.h"
#include <gtest/gtest.h>

namespace OmbrelicTest
{

struct DialogCase {
    const char* name;
    std::function<CProgressInfoDlg*(QWidget*)> make;
    const char* title;
};

class ProgressWindow : public ::testing::TestWithParam<DialogCase>
{
  protected:
    void SetUp() override
    {
        m_owner = std::make_unique<QWidget>();
        m_owner->setGeometry(100, 80, 949, 688);
        m_owner->show();
        // GoogleTest skips the test body after a fatal failure in SetUp, so no check runs with
        // m_dialog still null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_owner.get()));
        m_dialog = GetParam().make(m_owner.get());
    }

    std::unique_ptr<QWidget> m_owner; // owns the dialog
    CProgressInfoDlg* m_dialog = nullptr;
};

TEST_P(ProgressWindow, IsLaidOutFromItsTemplateAndStartsHidden)
{
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->windowTitle(), QString::fromUtf8(GetParam().title));
    // 265 x 33 dialog units of the 8-point template.
    EXPECT_EQ(m_dialog->size(), QSize(398, 54));
    auto* group =
        m_dialog->findChild<QGroupBox*>(QString::number(Ombrelic::ControlId::kProgressGroup));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("진행상태"));
    EXPECT_EQ(group->geometry(), QRect(0, 0, 398, 54));
    auto* bar =
        m_dialog->findChild<QProgressBar*>(QString::number(Ombrelic::ControlId::kProgressBar));
    ASSERT_EQ(bar, m_dialog->ProgressCtrl());
    // The template units scale by 3/2 across and 13/8 down, then round: 253 gives 379.5, so 380,
    // and 14 gives 22.75, so 23.
    EXPECT_EQ(bar->geometry(), QRect(9, 16, 380, 23)); // 6, 10, 253 x 14
}

TEST_P(ProgressWindow, HasACaptionButCannotBeClosedByTheUser)
{
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    // This hint switches off Qt's default title bar buttons, so the caption has to be asked for
    // explicitly.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));

    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog));
    EXPECT_FALSE(m_dialog->close());
    // A QDialog answers Escape with reject(), a way out separate from close(), so both are tried.
    // The program's own hide() must still work afterwards.
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    EXPECT_TRUE(m_dialog->isVisible());
    m_dialog->hide();
    EXPECT_FALSE(m_dialog->isVisible());
}

TEST_P(ProgressWindow, CentresOverItsOwnerAndMovesItsBar)
{
    m_dialog->CenterWindow();
    // Centres of integer rectangles are rounded, so one pixel of difference on each axis is
    // allowed.
    const QPoint offset = m_dialog->frameGeometry().center() - m_owner->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);

    m_dialog->SetRange(0, 3);
    m_dialog->SetPos(2);
    EXPECT_EQ(m_dialog->ProgressCtrl()->minimum(), 0);
    EXPECT_EQ(m_dialog->ProgressCtrl()->maximum(), 3);
    EXPECT_EQ(m_dialog->ProgressCtrl()->value(), 2);
}

} // namespace OmbrelicTest
