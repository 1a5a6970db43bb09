// The image-list half both image pages share: adding picked and dropped files, files that cannot
// be opened, deleting, selecting, the save folder and its settings document, the page's look
// around the list and the boxes every page gives alike.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <FreeImage.h>
#include <QAbstractButton>
#include <QColor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include "ImagePageCases.h"
#include "PageLooks.h"
#include "model/FreeImageBitmap.h"
#include "pageframe/CMetaDelInfoDlg.h"

namespace PageTest
{
namespace
{

using Icon = Ombrelic::MessageRequest::Icon;

template <typename T> class ImageListPanel : public T::Fixture
{
};
TYPED_TEST_SUITE(ImageListPanel, BothPages, PageName);

const QString kOpenFailed = QStringLiteral("파일오픈 실패!");

// Every box is the one of a file that cannot be opened.
void ExpectOpenFailures(const std::vector<OmbrelicTest::MessageRecorder::Message>& messages)
{
    for (const auto& message : messages) {
        EXPECT_EQ(message.text, kOpenFailed);
        EXPECT_EQ(message.title, QStringLiteral("Ombrelic"));
        EXPECT_EQ(message.icon, Icon::Exclamation);
    }
}

// Lets a page that renders its preview later get to it.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TYPED_TEST(ImageListPanel, ThreeFilesInOnePickGiveNumberedRowsWithTheirMarks)
{
    this->AddFiles(
        {this->Fixture("exif.jpg"), this->Fixture("plain.png"), this->Fixture("text.png")});

    ASSERT_EQ(this->m_dialogs.Requests().size(), 1u);
    const Ombrelic::FileDialogRequest& request = this->m_dialogs.Requests().front();
    EXPECT_EQ(request.kind, Ombrelic::FileDialogRequest::Kind::OpenFiles);
    EXPECT_EQ(request.filter,
              QStringLiteral("ImageFile(*.jpg, *.png)|*.jpg;*.JPG;*.jpeg;*.JPEG;*.png;*.PNG"));
    EXPECT_EQ(request.owner, this->m_page.get());

    auto* list = this->ImageList();
    EXPECT_EQ(OmbrelicTest::ColumnTexts(list, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(list, 1),
              QStringList({"exif.jpg", "plain.png", "text.png"}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(list, 2),
              QStringList({this->Fixture("exif.jpg"), this->Fixture("plain.png"),
                           this->Fixture("text.png")}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(list, 3), QStringList({"있음", "없음", "있음"}));
    const Ombrelic::ImageListStore& images = this->m_page->Images();
    ASSERT_EQ(images.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QString::fromStdString(images.GetAt(i).strFilePath), list->GetItemText(i, 2));
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

TYPED_TEST(ImageListPanel, EachBrokenFileIsReportedAndTheOthersAreAdded)
{
    this->AddFiles({this->Fixture("exif.jpg"), this->Fixture("notimage.jpg"),
                    this->Fixture("truncated.png"), this->Fixture("plain.png")});

    const auto messages = this->m_messages.Messages();
    ASSERT_EQ(messages.size(), 2u);
    ExpectOpenFailures(messages);
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1),
              QStringList({"exif.jpg", "plain.png"}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(this->m_page->Images().GetCount(), 2);
}

TYPED_TEST(ImageListPanel, CancelledPickAddsNothing)
{
    this->Click(Panel::kAddImage); // no answer scripted: the dialog is cancelled
    EXPECT_EQ(this->m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(this->ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(this->m_page->Images().IsEmpty());
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

TYPED_TEST(ImageListPanel, PickerOpensInThePicturesFolderThenWhereTheLastFilesWere)
{
    this->Click(Panel::kAddImage); // cancelled: the next picker still opens in the Pictures folder
    this->AddFiles({this->Fixture("exif.jpg")});
    this->AddFiles({});
    const auto& requests = this->m_dialogs.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const QString pictures = QString::fromStdString(this->m_home + "/Pictures");
    EXPECT_EQ(requests[0].folder, pictures);
    EXPECT_EQ(requests[1].folder, pictures);
    EXPECT_EQ(requests[2].folder, QFileInfo(this->Fixture("exif.jpg")).absolutePath());
}

TYPED_TEST(ImageListPanel, OtherFormatsUnderImageNamesAreRefusedAndTheRestAdded)
{
    // A TIFF scan saved as .jpg is refused before its metadata is read; a JPEG named .png loads.
    const std::string tiff = this->m_temp.file("scan.jpg");
    const std::string jpegAsPng = this->m_temp.file("photo.png");
    {
        const Ombrelic::FreeImageBitmap source(
            FreeImage_Load(FIF_JPEG, this->Fixture("exif.jpg").toUtf8(), 0));
        ASSERT_TRUE(source);
        ASSERT_TRUE(FreeImage_Save(FIF_TIFF, source.get(), tiff.c_str(), 0));
    }
    std::filesystem::copy_file(this->Fixture("exif.jpg").toStdString(), jpegAsPng);
    this->AddFiles({QString::fromStdString(tiff), QString::fromStdString(jpegAsPng)});
    EXPECT_EQ(this->m_messages.Texts(), std::vector<QString>{kOpenFailed});
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1), QStringList({"photo.png"}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 3), QStringList({"있음"}));
}

TYPED_TEST(ImageListPanel, SameFileTwiceGivesTwoRows)
{
    this->AddFiles({this->Fixture("exif.jpg")});
    this->AddFiles({this->Fixture("exif.jpg")});
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(this->m_page->Images().GetCount(), 2);
}

// Dropped files are added like picked ones and can be selected.
TYPED_TEST(ImageListPanel, DroppedJpegAndPngFilesAreAddedOthersReported)
{
    const QString bmp = QString::fromStdString(this->m_temp.file("picture.bmp"));
    OmbrelicTest::WriteBmp(bmp.toStdString());

    ASSERT_TRUE(this->DropFiles({this->Fixture("exif.jpg"), bmp, this->Fixture("notimage.jpg"),
                                 this->Fixture("text.png")}));

    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1),
              QStringList({"exif.jpg", "text.png"}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 3), QStringList({"있음", "있음"}));
    const auto messages = this->m_messages.Messages();
    ASSERT_EQ(messages.size(), 2u); // the BMP and the text file
    ExpectOpenFailures(messages);
    this->ClickRow(1);
    EXPECT_EQ(this->m_page->SelectedIndex(), 1);
    EXPECT_EQ(this->PathText(), this->Fixture("text.png"));
}

// Files handed over while a box of an earlier add is open (a second start of the program is
// answered by the box's event loop) come after that add's files, row for record.
TYPED_TEST(ImageListPanel, FilesHandedOverDuringABoxOfAnAddFollowIt)
{
    bool handed = false;
    this->m_messages.onMessage = [this, &handed](const Ombrelic::MessageRequest&) {
        if (!std::exchange(handed, true))
            this->m_page->AddFiles({this->Fixture("plain.png")});
    };
    this->m_page->AddFiles(
        {QString::fromStdString(this->m_temp.file("missing.jpg")), this->Fixture("exif.jpg")});
    ASSERT_TRUE(handed);
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1),
              QStringList({"exif.jpg", "plain.png"}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 0), QStringList({"1", "2"}));
    ASSERT_EQ(this->m_page->Images().GetCount(), 2);
    EXPECT_EQ(this->m_page->Images().GetAt(1).strFilePath,
              this->Fixture("plain.png").toStdString());
}

// A folder dropped (or handed over) stands for the JPEG and PNG files in it and its subfolders,
// sorted; other files in it are passed over without a word.
TYPED_TEST(ImageListPanel, ADroppedFolderListsThePicturesInItAndItsSubfolders)
{
    const std::filesystem::path folder = this->m_temp.path() / "dropped";
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::copy_file(this->Fixture("exif.jpg").toStdString(), folder / "sub/b.jpg");
    std::filesystem::copy_file(this->Fixture("plain.png").toStdString(), folder / "a.PNG");
    OmbrelicTest::WriteBytes((folder / "notes.txt").string(), "not a picture");

    ASSERT_TRUE(this->DropFiles({QString::fromStdString(folder.string())}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1), QStringList({"a.PNG", "b.jpg"}));
    EXPECT_EQ(this->m_page->Images().GetAt(1).strFilePath, (folder / "sub/b.jpg").string());
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

TYPED_TEST(ImageListPanel, DropWithoutLocalFilesIsRefused)
{
    QMimeData mime;
    mime.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    QWidget* target = this->ImageList()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(this->ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

TYPED_TEST(ImageListPanel, DeletingTheOnlyImageEmptiesListAndPreviewButKeepsThePath)
{
    this->AddFiles({this->Fixture("exif.jpg")});
    this->ClickRow(0);
    Settle();
    ASSERT_GT(OmbrelicTest::NonWhitePixels(this->PreviewImage()), 0);

    this->Click(Panel::kDeleteSelected);

    EXPECT_EQ(this->ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(this->m_page->Images().IsEmpty());
    EXPECT_EQ(this->m_page->SelectedIndex(), -1);
    EXPECT_TRUE(this->m_page->Preview()->DibSection().IsEmpty());
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(this->PreviewImage()), 0);
    EXPECT_EQ(this->PathText(), this->Fixture("exif.jpg"));
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

// Rows and records close the gap the same way; the current image and its preview stay as they
// were, and "No" is never renumbered.
TYPED_TEST(ImageListPanel, DeletingOneOfThreeKeepsRowsAndRecordsInStep)
{
    this->AddFiles(
        {this->Fixture("exif.jpg"), this->Fixture("plain.png"), this->Fixture("text.png")});
    this->ClickRow(1);
    Settle();
    const QImage preview = this->PreviewImage();

    this->Click(Panel::kDeleteSelected);
    Settle();

    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 0), QStringList({"1", "3"}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1),
              QStringList({"exif.jpg", "text.png"}));
    ASSERT_EQ(this->m_page->Images().GetCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QString::fromStdString(this->m_page->Images().GetAt(i).strFilePath),
                  this->ImageList()->GetItemText(i, 2));
    EXPECT_EQ(this->m_page->SelectedIndex(), 1);
    EXPECT_EQ(this->PathText(), this->Fixture("plain.png"));
    EXPECT_EQ(this->PreviewImage(), preview);

    this->AddFiles({this->Fixture("gps.jpg")});
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 0), QStringList({"1", "3", "3"}));
}

// With the current index past the last row after a deletion, there is no image to delete.
TYPED_TEST(ImageListPanel, IndexPastTheLastRowIsNoSelection)
{
    this->AddFiles({this->Fixture("exif.jpg"), this->Fixture("plain.png")});
    this->ClickRow(1);
    this->Click(Panel::kDeleteSelected);
    ASSERT_EQ(this->m_page->SelectedIndex(), 1);
    ASSERT_EQ(this->ImageList()->GetItemCount(), 1);

    this->Click(Panel::kDeleteSelected);

    EXPECT_EQ(this->m_messages.Texts(),
              std::vector<QString>({QStringLiteral("선택된 이미지가 없습니다")}));
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1), QStringList({"exif.jpg"}));
    EXPECT_EQ(this->m_page->Images().GetCount(), 1);
}

// A double click on the delete command, made by the window system, removes one image and says
// nothing.
TYPED_TEST(ImageListPanel, DoubleClickDeletesOneImage)
{
    this->AddFiles(
        {this->Fixture("exif.jpg"), this->Fixture("plain.png"), this->Fixture("text.png")});
    this->ClickRow(0);
    auto* button = this->template Control<QAbstractButton>(Panel::kDeleteSelected);
    ASSERT_NE(button, nullptr);
    QWidget* window = button->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                       button->mapTo(window, button->rect().center()));

    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1),
              QStringList({"plain.png", "text.png"}));
    EXPECT_EQ(this->m_page->Images().GetCount(), 2);
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

TYPED_TEST(ImageListPanel, DeleteAllEmptiesEverythingButThePath)
{
    this->AddFiles({this->Fixture("exif.jpg"), this->Fixture("plain.png")});
    this->ClickRow(0);

    this->Click(Panel::kDeleteAll);

    EXPECT_EQ(this->ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(this->m_page->Images().IsEmpty());
    EXPECT_EQ(this->m_page->SelectedIndex(), -1);
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(this->PreviewImage()), 0);
    EXPECT_EQ(this->PathText(), this->Fixture("exif.jpg"));

    // Again on the empty list: nothing to see, nothing to report.
    this->Click(Panel::kDeleteAll);
    EXPECT_EQ(this->ImageList()->GetItemCount(), 0);
    EXPECT_TRUE(this->m_messages.Messages().empty());

    // The list works as before afterwards.
    this->AddFiles({this->Fixture("text.png")});
    this->ClickRow(0);
    EXPECT_EQ(this->m_page->SelectedIndex(), 0);
    EXPECT_EQ(this->PathText(), this->Fixture("text.png"));
}

int BluePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 90 && c.green() < 90)
                ++count;
        }
    return count;
}

TYPED_TEST(ImageListPanel, ClickingARowShowsItsPathInBlueAndItsPreview)
{
    this->AddFiles({this->Fixture("plain.png"), this->Fixture("exif.jpg")});
    this->ClickRow(1);
    Settle();

    EXPECT_EQ(this->m_page->SelectedIndex(), 1);
    auto* path = this->template Control<KVX::KVX_Control::KVX_FontStatic>(Panel::kPath);
    EXPECT_EQ(path->text(), this->Fixture("exif.jpg"));
    EXPECT_EQ(path->GetTextColor(), QColor(0, 0, 255));
    EXPECT_GT(BluePixels(path->grab().toImage()), 0);

    // The 64 x 48 image fills the box's height and is centred across: white at the sides.
    CPreViewWnd* preview = this->m_page->Preview();
    const QImage grab = this->PreviewImage();
    const QRect drawn = CPreViewWnd::FitRect(preview->width(), preview->height(), 64, 48);
    ASSERT_GT(drawn.x(), 1);
    EXPECT_EQ(grab.pixel(drawn.x() / 2, grab.height() / 2), qRgb(255, 255, 255));
    EXPECT_GT(OmbrelicTest::NonWhitePixels(grab.copy(drawn)), drawn.width() * drawn.height() / 2);
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

// A page whose list keeps no decoded picture: every selection decodes its file again.
template <typename T> class ImageListPanelWithoutCache : public T::Fixture
{
  protected:
    ImageListPanelWithoutCache()
    {
        this->m_cacheBytes = 0;
        this->CreatePage();
    }

    // A copy of a fixture in the test's folder, which the test may spoil.
    QString Copy(const std::string& fixture)
    {
        const std::string path = this->m_temp.file(fixture);
        std::filesystem::copy_file(OmbrelicTest::Fixture(fixture), path);
        return QString::fromStdString(path);
    }
};
TYPED_TEST_SUITE(ImageListPanelWithoutCache, BothPages, PageName);

// Back on an image whose picture left the cache, the page shows it as it did the first time.
TYPED_TEST(ImageListPanelWithoutCache, SelectingAnImageAgainShowsTheSamePreview)
{
    this->AddFiles({this->Copy("exif.jpg"), this->Copy("plain.png"), this->Copy("gps.jpg")});
    ASSERT_EQ(this->ImageList()->GetItemCount(), 3);

    this->ClickRow(0);
    Settle();
    const QImage first = this->PreviewImage();
    this->ClickRow(1);
    Settle();
    EXPECT_NE(this->PreviewImage(), first);
    this->ClickRow(2);
    Settle();

    this->ClickRow(0);
    Settle();
    EXPECT_EQ(this->m_page->SelectedIndex(), 0);
    EXPECT_EQ(this->PreviewImage(), first);
    EXPECT_EQ(this->m_page->Images().Pictures().Count(), 0u);
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

// A file spoiled after it was listed and shown is decoded again when selected, and fails: the
// page says it cannot be opened, as when it is added, and shows an empty box.
TYPED_TEST(ImageListPanelWithoutCache, AFileSpoiledAfterListingCannotBeOpened)
{
    const QString spoiled = this->Copy("exif.jpg");
    this->AddFiles({spoiled, this->Copy("plain.png")});
    this->ClickRow(0);
    this->ClickRow(1);
    Settle();
    OmbrelicTest::WriteBytes(spoiled.toStdString(), std::string("\xFF\xD8\xFF", 3) + "garbage");
    ASSERT_TRUE(this->m_messages.Messages().empty());

    this->ClickRow(0);
    Settle();
    EXPECT_EQ(this->m_page->SelectedIndex(), 0);
    EXPECT_EQ(this->PathText(), spoiled);
    EXPECT_EQ(this->m_messages.Texts(), std::vector<QString>{kOpenFailed});
    EXPECT_EQ(OmbrelicTest::NonWhitePixels(this->PreviewImage()), 0);
}

// A file removed after it was listed says so once for each time it is picked: not again when
// another row is picked and it loses the selection.
TYPED_TEST(ImageListPanel, AFileRemovedAfterListingIsReportedOncePerPick)
{
    const std::string gone = this->m_temp.file("gone.jpg");
    std::filesystem::copy_file(OmbrelicTest::Fixture("exif.jpg"), gone);
    this->AddFiles({QString::fromStdString(gone), this->Fixture("plain.png")});
    ASSERT_EQ(this->ImageList()->GetItemCount(), 2);
    std::filesystem::remove(gone);

    const struct {
        int row;
        std::size_t messages; // boxes so far
        QString path;
        bool shown; // the preview shows a picture
    } steps[] = {
        {0, 1, QString::fromStdString(gone), false},
        {1, 1, this->Fixture("plain.png"), true},
        {0, 2, QString::fromStdString(gone), false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        this->ClickRow(step.row);
        Settle();
        EXPECT_EQ(this->m_page->SelectedIndex(), step.row);
        EXPECT_EQ(this->PathText(), step.path);
        EXPECT_EQ(this->m_messages.Messages().size(), step.messages);
        EXPECT_EQ(OmbrelicTest::NonWhitePixels(this->PreviewImage()) > 0, step.shown);
    }
    ExpectOpenFailures(this->m_messages.Messages());
}

// The bytes a page writes for a save folder, in its own document under its own element.
template <typename T> std::string DocumentText(const std::string& path)
{
    const std::string element = T::kElement;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<" + element + ">" + path +
           "</" + element + ">\r\n</root>\r\n";
}

TYPED_TEST(ImageListPanel, FirstStartCreatesTheSettingsFolderAndShowsThePicturesFolder)
{
    const std::string settings = this->m_home + "/Documents/Ombrelic";
    const std::string pictures = this->m_home + "/Pictures";
    EXPECT_EQ(this->m_page->SettingsFolder(), settings);
    EXPECT_TRUE(std::filesystem::is_directory(settings));
    EXPECT_TRUE(std::filesystem::is_empty(settings)); // nothing written at start
    EXPECT_EQ(this->m_page->SavePath(), pictures);
    auto* edit = this->template Control<QLineEdit>(Panel::kSavePath);
    EXPECT_EQ(edit->text().toStdString(), pictures);
    EXPECT_TRUE(edit->isReadOnly());
}

// The picked folder is shown, written to the page's own document byte for byte (the other
// page's is not touched), and read back on the next start, Korean characters and XML specials
// included.
TYPED_TEST(ImageListPanel, PickedFolderIsSavedAndReadBackOnTheNextStart)
{
    const std::string folder = this->m_temp.file("저장 폴더 & <사진>");
    std::filesystem::create_directories(folder);

    this->PickSaveFolder(folder);

    const auto& requests = this->m_dialogs.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Ombrelic::FileDialogRequest::Kind::Folder);
    EXPECT_EQ(requests[0].title, QStringLiteral("파일이 저장될 폴더를 선택하세요"));
    EXPECT_EQ(requests[0].owner, this->m_page.get());
    EXPECT_EQ(this->m_page->SavePath(), folder);
    auto edit = [this] { return this->template Control<QLineEdit>(Panel::kSavePath)->text(); };
    EXPECT_EQ(edit(), QString::fromStdString(folder));
    const std::string settings = this->m_page->SettingsFolder();
    EXPECT_EQ(OmbrelicTest::FilesIn(settings), std::vector<std::string>({TypeParam::kDocument}));
    EXPECT_EQ(OmbrelicTest::ReadBytes(settings + "/" + TypeParam::kDocument),
              DocumentText<TypeParam>(this->m_temp.file("저장 폴더 &amp; &lt;사진&gt;")));

    this->CreatePage();
    EXPECT_EQ(this->m_page->SavePath(), folder);
    EXPECT_EQ(edit(), QString::fromStdString(folder));
}

TYPED_TEST(ImageListPanel, CancelledPickerChangesNothing)
{
    this->PickSaveFolder(this->m_saveDir);
    const std::string document = this->m_page->SettingsFolder() + "/" + TypeParam::kDocument;
    const std::string before = OmbrelicTest::ReadBytes(document);

    this->Click(Panel::kSetSavePath); // no answer scripted: cancelled

    EXPECT_EQ(this->m_dialogs.Requests().size(), 2u);
    EXPECT_EQ(this->m_page->SavePath(), this->m_saveDir);
    EXPECT_EQ(this->template Control<QLineEdit>(Panel::kSavePath)->text().toStdString(),
              this->m_saveDir);
    EXPECT_EQ(OmbrelicTest::ReadBytes(document), before);
    EXPECT_TRUE(this->m_messages.Messages().empty());
}

// What a start makes of the page's settings document: the text of the page's element under
// whatever root, when it is an absolute folder or empty; the other page's element is not the
// page's.
TYPED_TEST(ImageListPanel, StartReadsWhatTheSettingsFileHolds)
{
    const std::string element = TypeParam::kElement;
    const std::string other = TypeParam::kOtherElement;
    const std::string pictures = this->m_home + "/Pictures";
    const struct {
        std::string content;
        std::string expected;
    } cases[] = {
        {"<?xml version=\"1.0\"?><other><" + element + ">/data/out</" + element + "></other>",
         "/data/out"},
        {"<root><" + element + "></" + element + "></root>", ""},
        {"<root><" + other + ">/x</" + other + "></root>", pictures},
        {"<root><" + element + ">/broken", pictures},
        // A folder that is not absolute would depend on where the program was started.
        {"<root><" + element + ">../out</" + element + "></root>", pictures},
        {"<root><" + element + ">out/sub</" + element + "></root>", pictures},
        {"<root><" + element + ">D:\\out</" + element + "></root>", pictures},
    };
    const std::string file = this->m_page->SettingsFolder() + "/" + TypeParam::kDocument;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        OmbrelicTest::WriteBytes(file, c.content);
        this->CreatePage();
        EXPECT_EQ(this->m_page->SavePath(), c.expected);
        EXPECT_EQ(this->template Control<QLineEdit>(Panel::kSavePath)->text().toStdString(),
                  c.expected);
        EXPECT_EQ(OmbrelicTest::ReadBytes(file), c.content); // reading never writes
    }
}

TYPED_TEST(ImageListPanel, ListSaveFieldAndProgressWindowStartAsSetUp)
{
    QStringList headings;
    QList<int> widths;
    auto* list = this->ImageList();
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        headings << list->horizontalHeaderItem(c)->text();
        widths << list->GetColumnWidth(c);
    }
    EXPECT_EQ(headings, QStringList({"No", "파일명", "경로", "태그유무"}));
    EXPECT_EQ(widths, QList<int>({50, 120, 200, 60}));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->font(), list->GetListFont());
    EXPECT_TRUE(this->template Control<QLineEdit>(Panel::kSavePath)->isReadOnly());
    EXPECT_EQ(this->m_page->ProgressDialog()->windowTitle(),
              QString::fromUtf8(TypeParam::kProgressTitle));
    EXPECT_FALSE(this->m_page->ProgressDialog()->isVisible());
}

// The controls of the shared half that both pages place alike (template rectangles in pixels;
// the buttons at the pixel rectangles they are moved to).
TYPED_TEST(ImageListPanel, SharedControlsSitAtTheSamePlaces)
{
    const std::pair<int, QRect> places[] = {
        {Panel::kImagesGroup, QRect(0, 13, 485, 466)},
        {Panel::kAddImage, QRect(393, 32, 80, 26)},
        {Panel::kDeleteSelected, QRect(17, 442, 110, 26)},
        {Panel::kDeleteAll, QRect(143, 442, 110, 26)},
        {Panel::kPathLabel, QRect(11, 492, 25, 15)},
        {Panel::kSettingsGroup, QRect(494, 13, 405, 55)},
        {Panel::kSavePathLabel, QRect(509, 37, 54, 15)},
        {Panel::kSavePath, QRect(567, 34, 239, 21)},
        {Panel::kSetSavePath, QRect(811, 32, 70, 26)},
    };
    OmbrelicTest::ExpectControlsAt(this->m_page.get(), places);
}

// The group boxes, labels and buttons of the shared half; each page gives its group boxes its
// own caption colour.
TYPED_TEST(ImageListPanel, SharedControlsHaveThePageLook)
{
    using KVX::KVX_Control::CXPGroupBox;
    using KVX::KVX_Control::KVX_ButtonEx;
    using KVX::KVX_Control::KVX_FontStatic;
    const std::pair<int, const char*> boxes[] = {{Panel::kImagesGroup, "이미지리스트 정보"},
                                                 {Panel::kSettingsGroup, "설정정보"}};
    for (const auto& [id, title] : boxes) {
        SCOPED_TRACE(id);
        OmbrelicTest::ExpectGroupBoxLook(this->template Control<CXPGroupBox>(id), title,
                                         TypeParam::CaptionBack());
    }
    const QColor grey(102, 102, 102);
    const struct {
        int id;
        const char* text;
        QColor colour;
    } labels[] = {{Panel::kPathLabel, "경로:", grey},
                  {Panel::kPath, "", QColor(0, 0, 255)},
                  {Panel::kSavePathLabel, "저장경로:", grey}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.id);
        OmbrelicTest::ExpectLabelLook(this->template Control<KVX_FontStatic>(label.id), label.text,
                                      label.colour, true);
    }
    using Bitmap = Ombrelic::ResourceId::Bitmap;
    const std::pair<int, int> buttons[] = {{Panel::kAddImage, Bitmap::kAddImageBitmap},
                                           {Panel::kDeleteSelected, Bitmap::kDeleteSelectedBitmap},
                                           {Panel::kDeleteAll, Bitmap::kDeleteAllBitmap},
                                           {Panel::kSetSavePath, Bitmap::kSetPathBitmap}};
    for (const auto& [id, bitmap] : buttons) {
        SCOPED_TRACE(id);
        OmbrelicTest::ExpectButtonAtRest(this->template Control<KVX_ButtonEx>(id), bitmap);
    }
}

TYPED_TEST(ImageListPanel, EnterAndEscapeDoNotCloseThePage)
{
    for (QWidget* target : {static_cast<QWidget*>(this->m_page.get()),
                            this->template Control<QWidget>(Panel::kSavePath),
                            static_cast<QWidget*>(this->ImageList())}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    EXPECT_TRUE(this->m_page->isVisible());
}

TYPED_TEST(ImageListPanel, PageIsWhiteBetweenItsControls)
{
    const QImage page = this->m_page->grab().toImage();
    for (const QPoint& point : {QPoint(490, 300), QPoint(900, 510), TypeParam::WhitePlace()})
        EXPECT_EQ(page.pixel(point), qRgb(255, 255, 255)) << point.x() << "," << point.y();
}

// The boxes both pages give alike, each with its title and icon, owned by the page.
TYPED_TEST(ImageListPanel, ShowsTheSharedBoxesWithTitleAndIcon)
{
    using Fixture = typename TypeParam::Fixture;
    const struct {
        const char* name;
        std::function<void(Fixture&)> setUp;  // not recorded
        std::function<void(Fixture&)> action; // gives exactly the one box
        const char* text;
    } cases[] = {
        {"BrokenFile", nullptr, [](Fixture& t) { t.AddFiles({t.Fixture("truncated.jpg")}); },
         "파일오픈 실패!"},
        {"DeleteSelectedBeforeAnyRowTouched",
         [](Fixture& t) { t.AddFiles({t.Fixture("exif.jpg")}); },
         [](Fixture& t) { t.Click(Panel::kDeleteSelected); }, "선택된 이미지가 없습니다"},
        {"PreviewCannotTakeImage",
         [](Fixture& t) {
             OmbrelicTest::WriteDeepPng(t.m_temp.file("deep.png"));
             t.AddFiles({QString::fromStdString(t.m_temp.file("deep.png"))});
         },
         [](Fixture& t) { t.ClickRow(0); }, "실패"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        this->CreatePage();
        if (c.setUp)
            c.setUp(*this);
        this->m_messages.Clear();

        c.action(*this);

        this->ExpectOneMessage(QString::fromUtf8(c.text), QStringLiteral("Ombrelic"),
                               Icon::Exclamation);
    }
}

} // namespace
} // namespace PageTest
