#include <QAbstractButton>
#include <QTest>
#include <QWindow>

#include "MetaPageTestSupport.h"
#include "controls/KVX_ListCtrlEx.h"
#include "preview/CPreViewWnd.h"

namespace MetaPageTest
{
namespace
{

using DeleteImages = PageFixture;

TEST_F(DeleteImages, DeletingTheOnlyImageEmptiesListsAndPreviewKeepsPath)
{
    AddFiles({Fixture("exif.jpg")});
    ClickRow(0);
    ASSERT_GT(TagList()->GetItemCount(), 0);
    ASSERT_GT(NonWhitePixels(m_page->Preview()->grab().toImage()), 0);

    Click(1016);

    EXPECT_EQ(ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(m_page->Images().IsEmpty());
    EXPECT_EQ(TagList()->GetItemCount(), 0);
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    EXPECT_TRUE(m_page->Preview()->DibSection().IsEmpty());
    EXPECT_EQ(NonWhitePixels(m_page->Preview()->grab().toImage()), 0);
    EXPECT_EQ(PathText(), Fixture("exif.jpg"));
    EXPECT_TRUE(m_messages.Messages().empty());
}

// Rows and records close the gap the same way; the current image, its tags and its preview stay
// as they were, and "No" is never renumbered.
TEST_F(DeleteImages, DeletingOneOfThreeKeepsRowsAndRecordsInStep)
{
    AddFiles({Fixture("exif.jpg"), Fixture("plain.png"), Fixture("text.png")});
    ClickRow(1);
    const int tagRows = TagList()->GetItemCount();
    const QImage preview = m_page->Preview()->grab().toImage();

    Click(1016);

    EXPECT_EQ(ColumnTexts(ImageList(), 0), QStringList({"1", "3"}));
    EXPECT_EQ(ColumnTexts(ImageList(), 1), QStringList({"exif.jpg", "text.png"}));
    ASSERT_EQ(m_page->Images().GetCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QString::fromStdString(m_page->Images().GetAt(i).strFilePath),
                  ImageList()->GetItemText(i, 2));
    EXPECT_EQ(m_page->SelectedIndex(), 1);
    EXPECT_EQ(PathText(), Fixture("plain.png"));
    EXPECT_EQ(TagList()->GetItemCount(), tagRows);
    EXPECT_EQ(m_page->Preview()->grab().toImage(), preview);

    AddFiles({Fixture("gps.jpg")});
    EXPECT_EQ(ColumnTexts(ImageList(), 0), QStringList({"1", "3", "3"}));
}

// With the current index past the last row after a deletion, there is no image to delete.
TEST_F(DeleteImages, IndexPastTheLastRowIsNoSelection)
{
    AddFiles({Fixture("exif.jpg"), Fixture("plain.png")});
    ClickRow(1);
    Click(1016);
    ASSERT_EQ(m_page->SelectedIndex(), 1);
    ASSERT_EQ(ImageList()->GetItemCount(), 1);

    Click(1016);

    EXPECT_EQ(m_messages.Texts(),
              std::vector<QString>({QStringLiteral("선택된 이미지가 없습니다")}));
    EXPECT_EQ(ColumnTexts(ImageList(), 1), QStringList({"exif.jpg"}));
    EXPECT_EQ(m_page->Images().GetCount(), 1);
}

// A double click on the delete command, made by the window system, removes one image and says
// nothing.
TEST_F(DeleteImages, DoubleClickDeletesOneImage)
{
    AddFiles({Fixture("exif.jpg"), Fixture("plain.png"), Fixture("text.png")});
    ClickRow(0);
    auto* button = Control<QAbstractButton>(1016);
    ASSERT_NE(button, nullptr);
    QWidget* window = button->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                       button->mapTo(window, button->rect().center()));

    EXPECT_EQ(ColumnTexts(ImageList(), 1), QStringList({"plain.png", "text.png"}));
    EXPECT_EQ(m_page->Images().GetCount(), 2);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(DeleteImages, DeleteAllEmptiesEverythingButThePath)
{
    AddFiles({Fixture("exif.jpg"), Fixture("plain.png")});
    ClickRow(0);

    Click(1017);

    EXPECT_EQ(ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(m_page->Images().IsEmpty());
    EXPECT_EQ(TagList()->GetItemCount(), 0);
    EXPECT_EQ(m_page->SelectedIndex(), -1);
    EXPECT_EQ(NonWhitePixels(m_page->Preview()->grab().toImage()), 0);
    EXPECT_EQ(PathText(), Fixture("exif.jpg"));

    // Again on the empty list: nothing to see, nothing to report.
    Click(1017);
    EXPECT_EQ(ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(m_messages.Messages().empty());

    // The list works as before afterwards.
    AddFiles({Fixture("text.png")});
    ClickRow(0);
    EXPECT_EQ(m_page->SelectedIndex(), 0);
    EXPECT_EQ(PathText(), Fixture("text.png"));
}

} // namespace
} // namespace MetaPageTest
