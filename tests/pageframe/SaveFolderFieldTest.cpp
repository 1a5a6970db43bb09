/*
 * Checks that a save folder field puts its path into a read-only box, scrolled to the start, both
 * on first show and after a scripted pick.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <QLineEdit>
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "TestFiles.h"
#include "model/SettingsDocument.h"
#include "pageframe/SaveFolderField.h"

// A save folder longer than its box shows its beginning, when the page opens and after a pick.
TEST(SaveFolderField, ALongFolderShowsItsBeginning)
{
    OmbrelicTest::TempDir temp;
    const std::string home = (temp.path() / "home").string();
    // Two names of 60 characters each make the path far wider than the 120 pixel box.
    const std::string deep =
        home + "/Pictures/" + std::string(60, 'a') + "/" + std::string(60, 'b');
    std::filesystem::create_directories(deep);
    const OmbrelicTest::ScopedHome scopedHome(home);
    OmbrelicTest::DialogScript dialogs;

    KVX::KVX_Frame::SaveFolderField field(Ombrelic::SettingsDocument::MetaClear());
    QLineEdit edit;
    edit.resize(120, 20);
    field.Show(&edit);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.cursorPosition(), 0);

    dialogs.Answer({QString::fromStdString(deep)});
    QWidget page;
    field.Pick(&page);
    EXPECT_EQ(field.SavePath(), deep);
    EXPECT_EQ(edit.text(), QString::fromStdString(deep));
    // QLineEdit::setText leaves the cursor at the end and scrolls there, so position 0 is what
    // keeps the beginning in view.
    EXPECT_EQ(edit.cursorPosition(), 0);
}
