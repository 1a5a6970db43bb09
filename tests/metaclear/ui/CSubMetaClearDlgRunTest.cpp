#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <QAbstractButton>
#include <QProgressBar>
#include <QTest>

#include "BitmapCompare.h"
#include "MetaPageTestSupport.h"
#include "controls/KVX_ListCtrlEx.h"
#include "model/LoadImageFile.h"
#include "pageframe/CMetaDelInfoDlg.h"

namespace MetaPageTest
{
namespace
{

using namespace std::chrono_literals;

const QString kCompletion = QStringLiteral("메타태그 삭제 작업이 완료 되었습니다");

// What the page showed at the moment its completion box was up.
struct AtCompletion {
    int boxes = 0;
    bool dialogVisible = false;
    bool centred = false;
    int barMinimum = -1;
    int barMaximum = -1;
    int barValue = -1;
    bool stillRunning = false;
};

class WholeListRun : public PageFixture
{
  protected:
    WholeListRun()
    {
        PickSaveFolder(m_saveDir);
        m_page->SetMetaTagDeleteWaits({0ms, 0ms});
        m_messages.onMessage = [this](const Ombrelic::MessageRequest& request) {
            if (request.text != kCompletion)
                return;
            CMetaDelInfoDlg* dialog = m_page->ProgressDialog();
            ++m_at.boxes;
            m_at.dialogVisible = dialog->isVisible();
            const QPoint offset =
                dialog->frameGeometry().center() - m_page->window()->frameGeometry().center();
            m_at.centred = offset.manhattanLength() <= 2;
            m_at.barMinimum = dialog->ProgressCtrl()->minimum();
            m_at.barMaximum = dialog->ProgressCtrl()->maximum();
            m_at.barValue = dialog->ProgressCtrl()->value();
            m_at.stillRunning = m_page->IsRunning();
            if (duringCompletion)
                duringCompletion();
        };
    }

    // Every file in the save folder is a whole image without metadata; returns their names.
    std::vector<std::string> CheckCleanCopies()
    {
        const std::vector<std::string> names = FilesIn(m_saveDir);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const auto copy = Ombrelic::LoadImageFile(m_saveDir + "/" + name);
            EXPECT_TRUE(copy);
            if (copy) {
                EXPECT_EQ(OmbrelicTest::TagCountInAllModels(copy.get()), 0u);
            }
        }
        return names;
    }

    std::function<void()> duringCompletion;
    AtCompletion m_at;
};

// Runs one after another on the same page; each starts its bar afresh.
TEST_F(WholeListRun, WritesCopiesOfImagesWithMetadataAndEndsWithItsBox)
{
    struct Case {
        QStringList files;
        std::vector<std::string> written;
        int bar; // rows without metadata count but do not move the bar
    };
    const Case cases[] = {
        {{Fixture("exif.jpg"), Fixture("plain.png"), Fixture("text.png")},
         {"exif_Clear.jpg", "text_Clear.png"},
         3},
        {{Fixture("gps.jpg")}, {"gps_Clear.jpg"}, 1},
        {{Fixture("plain.png"), Fixture("plain.jpg")}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        Click(1017);
        for (const std::string& name : FilesIn(m_saveDir))
            std::filesystem::remove(m_saveDir + "/" + name);
        AddFiles(c.files);
        m_messages.Clear();
        m_at = {};

        Click(1029);
        EXPECT_TRUE(m_page->IsRunning());
        ASSERT_TRUE(WaitForRunEnd());

        EXPECT_EQ(CheckCleanCopies(), c.written);
        const auto messages = m_messages.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, kCompletion);
        EXPECT_EQ(messages[0].title, QStringLiteral("Ombrelic™"));
        EXPECT_EQ(messages[0].icon, Ombrelic::MessageRequest::Icon::None);
        EXPECT_EQ(messages[0].owner, m_page.get());
        EXPECT_TRUE(m_at.dialogVisible);
        EXPECT_TRUE(m_at.centred);
        EXPECT_TRUE(m_at.stillRunning);
        EXPECT_EQ(m_at.barMinimum, 0);
        EXPECT_EQ(m_at.barMaximum, c.files.size());
        EXPECT_EQ(m_at.barValue, c.bar);
        // Hidden once the box was closed; every row counted.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_page->ProgressDialog()->isVisible(); }));
        EXPECT_EQ(m_page->ProgressPos(), c.files.size());
        // The list and its marks are as before.
        EXPECT_EQ(ImageList()->GetItemCount(), c.files.size());
    }
}

TEST_F(WholeListRun, CopiesThatCannotBeWrittenAreCountedInItsBox)
{
    AddFiles({Fixture("exif.jpg"), Fixture("text.png"), Fixture("gps.jpg")});
    const struct {
        bool folderMissing; // else one target is taken by a folder
        int failed;
    } cases[] = {{true, 3}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failed);
        std::filesystem::remove_all(m_saveDir);
        if (!c.folderMissing) {
            std::filesystem::create_directory(m_saveDir);
            std::filesystem::create_directory(m_saveDir + "/text_Clear.png");
        }
        m_messages.Clear();
        Click(1029);
        ASSERT_TRUE(WaitForRunEnd());
        const auto messages = m_messages.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  kCompletion + QStringLiteral("\n저장 실패: %1개").arg(c.failed));
        EXPECT_EQ(messages[0].icon, Ombrelic::MessageRequest::Icon::Exclamation);
    }
}

TEST_F(WholeListRun, RefusesCommandsThatChangeWhatItReads)
{
    AddFiles({Fixture("exif.jpg"), Fixture("plain.png")});
    ClickRow(0);
    const std::size_t pickerRequests = m_dialogs.Requests().size();
    const std::string savePath = m_page->SavePath();

    std::map<int, bool> enabled;
    bool dropTaken = true;
    duringCompletion = [&] {
        for (int id : {1015, 1016, 1017, 1010, 1029, 1013})
            enabled[id] = Control<QAbstractButton>(id)->isEnabled();
        // Invoked anyway, and through the user's ways in.
        m_dialogs.Answer({Fixture("text.png")});
        m_page->OnAddImage();
        m_page->OnDeleteSelectedImage();
        m_page->OnDeleteAllImages();
        m_page->OnSetSavePath();
        m_page->OnDeleteAllMetaTags();
        dropTaken = DropFiles({Fixture("text.png")});
        Click(1017);
    };

    Click(1029);
    ASSERT_TRUE(WaitForRunEnd());

    ASSERT_EQ(m_at.boxes, 1);
    EXPECT_EQ(enabled, (std::map<int, bool>{{1010, false},
                                            {1013, true},
                                            {1015, false},
                                            {1016, false},
                                            {1017, false},
                                            {1029, false}}));
    EXPECT_FALSE(dropTaken);
    EXPECT_EQ(m_dialogs.Requests().size(), pickerRequests);
    EXPECT_EQ(ColumnTexts(ImageList(), 1), QStringList({"exif.jpg", "plain.png"}));
    EXPECT_EQ(m_page->Images().GetCount(), 2);
    EXPECT_EQ(m_page->SavePath(), savePath);
    EXPECT_EQ(m_messages.Texts(), std::vector<QString>({kCompletion}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_page->IsRunning());
    for (int id : {1015, 1016, 1017, 1010, 1029})
        EXPECT_TRUE(Control<QAbstractButton>(id)->isEnabled()) << id;
}

struct DestroyCase {
    const char* name;
    Ombrelic::MetaTagDeleteWaits waits;
    enum class Moment { RightAway, FirstFileWritten, CompletionPending } moment;
};

class DestroyDuringRun : public WholeListRun, public ::testing::WithParamInterface<DestroyCase>
{
};

// Neither a crash nor a hang, no completion box afterwards, and only whole files.
TEST_P(DestroyDuringRun, StopsTheWorkerAndLeavesOnlyWholeFiles)
{
    const DestroyCase& c = GetParam();
    m_page->SetMetaTagDeleteWaits(c.waits);
    AddFiles({Fixture("exif.jpg"), Fixture("plain.png"), Fixture("text.png")});
    m_messages.Clear();

    Click(1029);
    switch (c.moment) {
    case DestroyCase::Moment::RightAway:
        break;
    case DestroyCase::Moment::FirstFileWritten:
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return std::filesystem::exists(m_saveDir + "/exif_Clear.jpg"); }, 120000));
        break;
    case DestroyCase::Moment::CompletionPending:
        // The user-interface thread does not run meanwhile: the box stays queued.
        for (int i = 0; i < 120000 && !m_page->IsAwaitingCompletion(); ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(m_page->IsAwaitingCompletion());
        break;
    }
    DestroyPage();
    QCoreApplication::processEvents();

    EXPECT_EQ(m_at.boxes, 0);
    EXPECT_TRUE(m_messages.Messages().empty());
    const std::vector<std::string> names = CheckCleanCopies();
    for (const std::string& name : names)
        EXPECT_TRUE(name == "exif_Clear.jpg" || name == "text_Clear.png") << name;
    if (c.moment == DestroyCase::Moment::CompletionPending) {
        EXPECT_EQ(names, std::vector<std::string>({"exif_Clear.jpg", "text_Clear.png"}));
    }
    if (c.moment == DestroyCase::Moment::FirstFileWritten) {
        EXPECT_EQ(names, std::vector<std::string>({"exif_Clear.jpg"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Page, DestroyDuringRun,
    ::testing::Values(
        DestroyCase{"RightAway", {0ms, 0ms}, DestroyCase::Moment::RightAway},
        DestroyCase{"WhileWaitingAfterARow", {0ms, 10min}, DestroyCase::Moment::FirstFileWritten},
        DestroyCase{
            "WhileTheCompletionBoxIsQueued", {0ms, 0ms}, DestroyCase::Moment::CompletionPending}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace MetaPageTest
