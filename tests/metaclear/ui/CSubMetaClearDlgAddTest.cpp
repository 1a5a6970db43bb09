/*
 * Adds pictures to the page through the file picker and by drag and drop, and checks that the
 * visible rows, the page's records and the message boxes agree. The fixture's dialogs and messages
 * record what the page asks for, so no real window has to be answered. Files that load get a row,
 * a number and a tag mark, and files that do not are reported one by one without holding up the
 * rest.
 */
#include <filesystem>

#include <FreeImage.h>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "MetaPageTestSupport.h"
#include "controls/KVX_ListCtrlEx.h"
#include "model/FreeImageBitmap.h"

namespace MetaPageTest
{
namespace
{

using AddImages = PageFixture;

TEST_F(AddImages, ThreeFilesInOnePickGiveNumberedRowsWithTheirMarks)
{
    AddFiles({Fixture("exif.jpg"), Fixture("plain.png"), Fixture("text.png")});

    ASSERT_EQ(m_dialogs.Requests().size(), 1u);
    // The page must ask once for the whole pick, not once per file; the request also carries the
    // filter and the owner window.
    const Ombrelic::FileDialogRequest& request = m_dialogs.Requests().front();
    EXPECT_EQ(request.kind, Ombrelic::FileDialogRequest::Kind::OpenFiles);
    // Each extension is listed in lower and upper case, so that a file dialog that minds case
    // shows both.
    EXPECT_EQ(request.filter,
              QStringLiteral("ImageFile(*.jpg, *.png)|*.jpg;*.JPG;*.jpeg;*.JPEG;*.png;*.PNG"));
    EXPECT_EQ(request.owner, m_page.get());

    auto* list = ImageList();
    EXPECT_EQ(ColumnTexts(list, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(ColumnTexts(list, 1), QStringList({"exif.jpg", "plain.png", "text.png"}));
    EXPECT_EQ(ColumnTexts(list, 2),
              QStringList({Fixture("exif.jpg"), Fixture("plain.png"), Fixture("text.png")}));
    EXPECT_EQ(ColumnTexts(list, 3), QStringList({"있음", "없음", "있음"}));
    ASSERT_EQ(m_page->Images().GetCount(), 3);
    // Rows and records are tied together only by their index, so the path in row i must be the
    // path of record i.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QString::fromStdString(m_page->Images().GetAt(i).strFilePath),
                  list->GetItemText(i, 2));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(AddImages, EachBrokenFileIsReportedAndTheOthersAreAdded)
{
    AddFiles({Fixture("exif.jpg"), Fixture("notimage.jpg"), Fixture("truncated.png"),
              Fixture("plain.png")});

    const auto messages = m_messages.Messages();
    // There is one box for each file that failed, not one for the whole pick.
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages) {
        EXPECT_EQ(message.text, QStringLiteral("파일오픈 실패!"));
        EXPECT_EQ(message.title, QStringLiteral("Ombrelic"));
        EXPECT_EQ(message.icon, Ombrelic::MessageRequest::Icon::Exclamation);
    }
    EXPECT_EQ(ColumnTexts(ImageList(), 1), QStringList({"exif.jpg", "plain.png"}));
    // Files that fail use up no number: plain.png was fourth in the pick and becomes row 2.
    EXPECT_EQ(ColumnTexts(ImageList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(m_page->Images().GetCount(), 2);
}

TEST_F(AddImages, CancelledPickAddsNothing)
{
    Click(1015); // no answer scripted: the dialog is cancelled
    EXPECT_EQ(m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(m_page->Images().IsEmpty());
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(AddImages, PickerOpensInThePicturesFolderThenWhereTheLastFilesWere)
{
    Click(1015); // cancelled: the next picker still opens in the Pictures folder
    AddFiles({Fixture("exif.jpg")});
    // An empty pick, made only to open the picker a third time and see which folder it starts in.
    AddFiles({});
    const auto& requests = m_dialogs.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const QString pictures = QString::fromStdString(m_home + "/Pictures");
    EXPECT_EQ(requests[0].folder, pictures);
    EXPECT_EQ(requests[1].folder, pictures);
    // The folder moves only after a pick that gave files. The first request was cancelled, so the
    // second still starts in Pictures; the second returned exif.jpg, so the third starts in that
    // file's folder.
    EXPECT_EQ(requests[2].folder, QFileInfo(Fixture("exif.jpg")).absolutePath());
}

TEST_F(AddImages, OtherFormatsUnderImageNamesAreRefusedAndTheRestAdded)
{
    // A TIFF scan saved as .jpg is refused before its metadata is read; a JPEG named .png loads.
    const std::string tiff = m_temp.file("scan.jpg");
    const std::string jpegAsPng = m_temp.file("photo.png");
    {
        // A real, readable TIFF under a .jpg name: the refusal has to come from the file's
        // content, because its extension passes the filter.
        const Ombrelic::FreeImageBitmap source(
            FreeImage_Load(FIF_JPEG, Fixture("exif.jpg").toUtf8(), 0));
        ASSERT_TRUE(source);
        ASSERT_TRUE(FreeImage_Save(FIF_TIFF, source.get(), tiff.c_str(), 0));
    }
    std::filesystem::copy_file(Fixture("exif.jpg").toStdString(), jpegAsPng);
    AddFiles({QString::fromStdString(tiff), QString::fromStdString(jpegAsPng)});
    EXPECT_EQ(m_messages.Texts(), std::vector<QString>{QStringLiteral("파일오픈 실패!")});
    EXPECT_EQ(ColumnTexts(ImageList(), 1), QStringList({"photo.png"}));
    // The tags of the JPEG are found under its .png name as well, so the format is not taken from
    // the extension.
    EXPECT_EQ(ColumnTexts(ImageList(), 3), QStringList({"있음"}));
}

TEST_F(AddImages, SameFileTwiceGivesTwoRows)
{
    // The second pick of a file already listed is added like a new one, without a message, and
    // gets its own record.
    AddFiles({Fixture("exif.jpg")});
    AddFiles({Fixture("exif.jpg")});
    EXPECT_EQ(ColumnTexts(ImageList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(m_page->Images().GetCount(), 2);
}

TEST_F(AddImages, DroppedJpegAndPngFilesAreAddedOthersReported)
{
    const QString bmp = QString::fromStdString(m_temp.file("picture.bmp"));
    // The BMP is a proper picture, so it is refused for its format and not for being damaged.
    WriteBmp(bmp.toStdString());
    const QString folder = QString::fromStdString(m_temp.path().string());

    // Five items are dropped: two become rows and three are reported. The good ones stand first
    // and last, so a refusal in the middle must not end the loop.
    ASSERT_TRUE(DropFiles(
        {Fixture("exif.jpg"), bmp, Fixture("notimage.jpg"), folder, Fixture("text.png")}));

    EXPECT_EQ(ColumnTexts(ImageList(), 1), QStringList({"exif.jpg", "text.png"}));
    EXPECT_EQ(ColumnTexts(ImageList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(ColumnTexts(ImageList(), 3), QStringList({"있음", "있음"}));
    const auto messages = m_messages.Messages();
    ASSERT_EQ(messages.size(), 3u); // the BMP, the text file and the folder
    for (const auto& message : messages) {
        EXPECT_EQ(message.text, QStringLiteral("파일오픈 실패!"));
        EXPECT_EQ(message.title, QStringLiteral("Ombrelic"));
        EXPECT_EQ(message.icon, Ombrelic::MessageRequest::Icon::Exclamation);
    }
}

TEST_F(AddImages, DropWithoutLocalFilesIsRefused)
{
    // The events below keep only a pointer to this object, so it has to live until both have been
    // handled.
    QMimeData mime;
    mime.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    // Item views receive their drag and drop events through the viewport, not the outer widget.
    QWidget* target = ImageList()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Qt would not send a drop after a refused enter. Sending one directly checks that the drop
    // handler looks at the URLs itself.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(AddImages, FilesDroppedOnTheTagListAreIgnored)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Fixture("exif.jpg"))});
    // The file is one that the image list would accept; only the target differs, so the test shows
    // that the tag list takes no drops and passes none on.
    QWidget* target = TagList()->viewport();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(ImageList()->GetItemCount(), 0);
    EXPECT_EQ(TagList()->GetItemCount(), 0);
    EXPECT_TRUE(m_page->Images().IsEmpty());
}

} // namespace
} // namespace MetaPageTest
