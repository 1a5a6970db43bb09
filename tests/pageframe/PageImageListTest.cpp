/*
 * Puts picked and dropped files into an image list and checks that the visible rows, the records
 * behind them and the messages to the user agree. The fixture gives every test a home folder in a
 * temporary place, a recorder for messages and a script that answers file dialogs. Files enter
 * through Pick or a simulated drop and leave through the delete calls. The tests then compare
 * ColumnTexts, read from the widget, with Images(), read from the handler.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "controls/KVX_ListCtrlEx.h"
#include "pageframe/PageControlLooks.h"
#include "pageframe/PageImageList.h"

namespace
{

using KVX::KVX_Frame::PageImageList;
using OmbrelicTest::ColumnTexts;

QString Fixture(const std::string& name)
{
    return QString::fromStdString(OmbrelicTest::Fixture(name));
}

// A page holding only an image list, in a home folder of its own.
class ImageListHandling : public ::testing::Test
{
  protected:
    ImageListHandling() : m_home((m_temp.path() / "home").string())
    {
        std::filesystem::create_directories(m_home + "/Pictures");
        m_scopedHome = std::make_unique<OmbrelicTest::ScopedHome>(m_home);
        m_page.resize(700, 400);
        m_list = new KVX::KVX_Control::KVX_ListCtrlEx(&m_page);
        m_list->setGeometry(10, 10, 500, 300);
        Ombrelic::PageControlLooks::SetupImageListColumns(m_list);
        m_images = new PageImageList(&m_page, m_list, OmbrelicTest::TestDecoder());
        m_page.show();
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which GoogleTest
        // does not support in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    }

    void Pick(const QStringList& paths)
    {
        // The answer is scripted first because AddPicked asks for it during the call.
        m_dialogs.Answer(paths);
        m_images->AddPicked();
    }

    // Declared before m_home, which is built from its path. Destruction runs in reverse, so the
    // home override ends before this folder object does.
    OmbrelicTest::TempDir m_temp;
    std::string m_home;
    std::unique_ptr<OmbrelicTest::ScopedHome> m_scopedHome;
    OmbrelicTest::MessageRecorder m_messages;
    OmbrelicTest::DialogScript m_dialogs;
    QWidget m_page;
    // This and m_images are created with m_page as parent, so no test deletes them.
    KVX::KVX_Control::KVX_ListCtrlEx* m_list = nullptr;
    PageImageList* m_images = nullptr;
};

TEST_F(ImageListHandling, PickedAndDroppedFilesBecomeRowsAndRecordsAndBrokenOnesAreReported)
{
    Pick({Fixture("exif.jpg"), Fixture("notimage.jpg")});
    // A dropped file that is no JPEG or PNG is reported like one that cannot be opened.
    EXPECT_TRUE(
        OmbrelicTest::DropFilesOn(m_list->viewport(), {Fixture("huge.bmp"), Fixture("plain.png")}));

    // Rejected files use up no number: of the four files offered, the two that were kept are
    // numbered 1 and 2.
    EXPECT_EQ(ColumnTexts(m_list, 0), QStringList({"1", "2"}));
    EXPECT_EQ(ColumnTexts(m_list, 1), QStringList({"exif.jpg", "plain.png"}));
    EXPECT_EQ(ColumnTexts(m_list, 3), QStringList({"있음", "없음"}));
    ASSERT_EQ(m_images->Images().GetCount(), 2);
    EXPECT_EQ(m_images->Images().GetAt(1).strFilePath, Fixture("plain.png").toStdString());
    const auto messages = m_messages.Messages();
    // One message for notimage.jpg from the pick and one for huge.bmp from the drop.
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages) {
        EXPECT_EQ(message.text, QStringLiteral("파일오픈 실패!"));
        EXPECT_EQ(message.owner, &m_page);
    }
    // The picker opened in the Pictures folder.
    ASSERT_EQ(m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.Requests()[0].folder, QString::fromStdString(m_home + "/Pictures"));
    // Camera files (IMG_0001.JPG) and .jpeg show also in a picker that matches case-sensitively.
    EXPECT_EQ(Ombrelic::ToQtFilter(m_dialogs.Requests()[0].filter),
              QStringLiteral("ImageFile(*.jpg, *.png) (*.jpg *.JPG *.jpeg *.JPEG *.png *.PNG)"));
}

// Without a Pictures folder the picker opens in the home folder, with no name in its box.
TEST_F(ImageListHandling, PickerOpensInTheHomeFolderWhenThereIsNoPicturesFolder)
{
    // Removed after the list was built, so the start folder has to be worked out when the picker
    // opens.
    std::filesystem::remove(m_home + "/Pictures");
    Pick({Fixture("exif.jpg")});
    ASSERT_EQ(m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.Requests()[0].folder, QString::fromStdString(m_home));
}

TEST_F(ImageListHandling, DeletingSaysWhenNothingIsSelectedAndReportsNoRowBeingDeleted)
{
    Pick({Fixture("exif.jpg"), Fixture("plain.png"), Fixture("text.png")});
    // Row 1 stays selected during the failing calls below, which shows that the index passed in
    // decides and not the list's own selection.
    m_list->SetItemSelected(1, true);
    QSignalSpy changes(m_images, &PageImageList::ItemChanged);

    // With rows 0 to 2, -1 means no row and 3 is one past the end.
    for (int index : {-1, 3}) {
        m_messages.Clear();
        EXPECT_EQ(m_images->DeleteSelected(index), PageImageList::DeleteResult::NothingSelected);
        EXPECT_EQ(m_messages.Texts(), std::vector<QString>({"선택된 이미지가 없습니다"})) << index;
    }
    EXPECT_EQ(m_images->DeleteSelected(1), PageImageList::DeleteResult::Deleted);
    EXPECT_EQ(ColumnTexts(m_list, 1), QStringList({"exif.jpg", "text.png"}));
    // text.png moved from index 2 to 1 in the records as well as in the rows, so a row number
    // still finds its record.
    EXPECT_EQ(m_images->Images().GetAt(1).strFileName, "text.png");
    EXPECT_TRUE(m_images->DeleteAll());
    EXPECT_EQ(m_list->GetItemCount(), 0);
    EXPECT_TRUE(m_images->Images().IsEmpty());
    // The deleted row was the selected one, yet neither delete call may announce an item change.
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ImageListHandling, LockedListRefusesEveryChange)
{
    Pick({Fixture("exif.jpg")});
    m_images->SetLocked(true);

    m_images->AddPicked();
    EXPECT_FALSE(OmbrelicTest::DropFilesOn(m_list->viewport(), {Fixture("plain.png")}));
    // Index 0 is a valid row, so the refusal comes from the lock. Unlike NothingSelected, it shows
    // no message.
    EXPECT_EQ(m_images->DeleteSelected(0), PageImageList::DeleteResult::Refused);
    EXPECT_FALSE(m_images->DeleteAll());
    EXPECT_EQ(m_dialogs.Requests().size(), 1u); // no second picker
    EXPECT_EQ(ColumnTexts(m_list, 1), QStringList({"exif.jpg"}));
    EXPECT_EQ(m_images->Images().GetCount(), 1);
    EXPECT_TRUE(m_messages.Messages().empty());

    m_images->SetLocked(false);
    // The same drop that was refused above now succeeds, so the lock was the reason and not the
    // file.
    EXPECT_TRUE(OmbrelicTest::DropFilesOn(m_list->viewport(), {Fixture("plain.png")}));
    EXPECT_EQ(m_images->Images().GetCount(), 2);
}

} // namespace
