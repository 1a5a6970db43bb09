/*
 * Puts the Korean translations into the running application object, then checks the texts of a
 * message box's standard buttons and one file dialog label.
 */
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/KoreanTranslations.h"

TEST(KoreanTranslations, StandardButtonsOfBoxesAndPickersSpeakKorean)
{
    // Comes before the box is built, and stops the test on failure, since the checks below need
    // the translations.
    ASSERT_TRUE(InstallKoreanTranslations(*QCoreApplication::instance()))
        << "qtbase_ko.qm is not installed (qt6-translations-l10n)";

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ombrelic"),
                    QStringLiteral("파일오픈 실패!"), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("취소"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("확인"));
    // The file picker's own labels come from the same file.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}
