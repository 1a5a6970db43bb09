#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "pageframe/CMetaDelInfoDlg.h"
#include "pageframe/ProgressDialogReport.h"

TEST(ProgressDialogReport, ShowsAndCentresMovesAndHidesTheWindowAndOutlivesIt)
{
    QWidget owner;
    owner.setGeometry(100, 80, 949, 688);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    auto* dialog = new CMetaDelInfoDlg(&owner);
    const Ombrelic::ProgressReport report = KVX::KVX_Frame::ProgressDialogReport(dialog);

    report.show();
    EXPECT_TRUE(dialog->isVisible());
    const QPoint offset = dialog->frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    report.setRange(4);
    report.setPos(3);
    EXPECT_EQ(dialog->ProgressCtrl()->minimum(), 0);
    EXPECT_EQ(dialog->ProgressCtrl()->maximum(), 4);
    EXPECT_EQ(dialog->ProgressCtrl()->value(), 3);
    report.hide();
    EXPECT_FALSE(dialog->isVisible());

    // The next run opens on an empty bar, not on the last run's position.
    report.setPos(4);
    report.show();
    EXPECT_EQ(dialog->ProgressCtrl()->value(), 0);
    report.hide();

    // A call still queued when the page has already deleted its window does nothing.
    delete dialog;
    report.show();
    report.setRange(2);
    report.setPos(1);
    report.hide();
}
