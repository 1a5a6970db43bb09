/*
 * Clicks the page's delete-metadata command for one image and checks the message boxes it raises
 * and the files it leaves. The box checks are table driven: each case brings the page into a
 * state, the recorder is emptied, the action runs, and exactly one box must match in text, title
 * and icon. The remaining tests look past the box, at the written copy after a success and at the
 * untouched list, records and source after a failure. The save folder is picked before the click
 * in each test that expects a save attempt.
 */
#include <filesystem>
#include <functional>

#include "BitmapCompare.h"
#include "MetaPageTestSupport.h"
#include "controls/KVX_ListCtrlEx.h"
#include "model/LoadImageFile.h"

namespace MetaPageTest
{
namespace
{

using Icon = Ombrelic::MessageRequest::Icon;

// MessageCase takes this type by reference, while the fixture's base needs the complete
// MessageCase; declaring the class first breaks that circle.
class PageMessages;

struct MessageCase {
    const char* name;
    std::function<void(PageMessages&)> setUp;  // not recorded
    std::function<void(PageMessages&)> action; // gives exactly the one box
    const char* text;
    const char* title;
    Icon icon;
};

class PageMessages : public MetaPageFixture, public ::testing::WithParamInterface<MessageCase>
{
};

TEST_P(PageMessages, ShowsItsBoxWithTitleAndIcon)
{
    const MessageCase& c = GetParam();
    // A null setUp means the page is used as created; calling an empty std::function would throw.
    if (c.setUp)
        c.setUp(*this);
    // Drops whatever setUp caused to be shown, so the count of one covers the action alone.
    m_messages.Clear();

    c.action(*this);

    ExpectOneMessage(QString::fromUtf8(c.text), QString::fromUtf8(c.title), c.icon);
}

void SelectFixture(PageMessages& t, const char* file)
{
    t.AddFiles({t.Fixture(file)});
    t.ClickRow(0);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. Titles are given per case because the empty-list box has no ™ in its title, unlike
// the others.
const MessageCase kCases[] = {
    {"SingleImageWithEmptyList", nullptr, [](PageMessages& t) { t.Click(Meta::kDeleteMetaTag); },
     "선택된 이미지가 없습니다", "Ombrelic", Icon::Exclamation},
    {"SingleImageWithoutMetadata", [](PageMessages& t) { SelectFixture(t, "plain.png"); },
     [](PageMessages& t) { t.Click(Meta::kDeleteMetaTag); }, "메타태그가 없는 이미지 입니다",
     "Ombrelic™", Icon::None},
    {"SingleImageSaved",
     [](PageMessages& t) {
         t.PickSaveFolder(t.m_saveDir);
         SelectFixture(t, "exif.jpg");
     },
     [](PageMessages& t) { t.Click(Meta::kDeleteMetaTag); }, "메타태그삭제 이미지 저장완료!",
     "Ombrelic™", Icon::None},
    {"SingleImageSaveFolderNotWritable",
     [](PageMessages& t) {
         // A file where the folder should be: not writable, whoever runs the test.
         OmbrelicTest::WriteBytes(t.m_temp.file("blocker"), "x");
         t.PickSaveFolder(t.m_temp.file("blocker") + "/out");
         SelectFixture(t, "exif.jpg");
     },
     [](PageMessages& t) { t.Click(Meta::kDeleteMetaTag); }, "메타태그삭제 이미지 저장실패!",
     "Ombrelic™", Icon::Stop},
    {"SingleImageWithoutExtension",
     [](PageMessages& t) {
         // Added by its contents; its copy's name noext_Clear gives no format to write.
         std::filesystem::copy_file(OmbrelicTest::Fixture("exif.jpg"), t.m_temp.file("noext"));
         t.PickSaveFolder(t.m_saveDir);
         t.AddFiles({QString::fromStdString(t.m_temp.file("noext"))});
         t.ClickRow(0);
     },
     [](PageMessages& t) { t.Click(Meta::kDeleteMetaTag); }, "메타태그삭제 이미지 저장실패!",
     "Ombrelic™", Icon::Stop},
};

INSTANTIATE_TEST_SUITE_P(Page, PageMessages, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

using SingleImage = MetaPageFixture;

// The cleaned copy carries no metadata and the same pixels; the record keeps its mark.
TEST_F(SingleImage, WritesACleanCopyOfTheCurrentImage)
{
    PickSaveFolder(m_saveDir);
    AddFiles({Fixture("plain.png"), Fixture("text.png")});
    ClickRow(1);
    Click(Meta::kDeleteMetaTag);
    // Both saves must report success, yet the folder ends up with one file, as the name
    // text_Clear.png is derived the same way each time.
    Click(Meta::kDeleteMetaTag); // again: the same file, written over

    EXPECT_EQ(FilesIn(m_saveDir), std::vector<std::string>({"text_Clear.png"}));
    const auto copy = Ombrelic::LoadImageFile(m_saveDir + "/text_Clear.png");
    const auto source = Ombrelic::LoadImageFile(Fixture("text.png").toStdString());
    ASSERT_TRUE(copy);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(copy.get()), 0u);
    EXPECT_TRUE(OmbrelicTest::SamePixels(copy.get(), source.get()));
    // Row 1 stands for the source file, which still has its metadata, so its mark stays.
    EXPECT_EQ(ImageList()->GetItemText(1, 3), QStringLiteral("있음"));
    EXPECT_EQ(m_messages.Texts(),
              std::vector<QString>(2, QStringLiteral("메타태그삭제 이미지 저장완료!")));
}

// A failed save loses nothing: list, records and source stay, and no file is left behind.
TEST_F(SingleImage, FailedSaveLosesNothing)
{
    // A folder apart from m_temp, so the listing below can prove that nothing was added beside the
    // source.
    OmbrelicTest::TempDir sources;
    const std::string source = sources.file("photo.jpg");
    std::filesystem::copy_file(OmbrelicTest::Fixture("exif.jpg"), source);
    const std::string before = OmbrelicTest::ReadBytes(source);
    OmbrelicTest::WriteBytes(m_temp.file("blocker"), "x");
    PickSaveFolder(m_temp.file("blocker"));
    AddFiles({QString::fromStdString(source)});
    ClickRow(0);

    Click(Meta::kDeleteMetaTag);

    EXPECT_EQ(m_messages.Texts(),
              std::vector<QString>({QStringLiteral("메타태그삭제 이미지 저장실패!")}));
    EXPECT_EQ(ImageList()->GetItemCount(), 1);
    EXPECT_EQ(m_page->Images().GetCount(), 1);
    EXPECT_EQ(OmbrelicTest::ReadBytes(source), before);
    EXPECT_EQ(FilesIn(sources.path().string()), std::vector<std::string>({"photo.jpg"}));
    // The file standing in the folder's place must not be overwritten either.
    EXPECT_EQ(OmbrelicTest::ReadBytes(m_temp.file("blocker")), "x");
}

} // namespace
} // namespace MetaPageTest
