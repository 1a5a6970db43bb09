/*
 * Runs the page's whole-list generation on its worker thread and checks the files, the messages
 * and the state of the page. The fixture hooks the message recorder, so a snapshot is taken at the
 * very moment the completion box is up, before the run counts as over. Tests start the batch by a
 * click, let the user-interface thread run until the end and then compare. The last tests destroy
 * the page in the middle of a run instead.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressBar>
#include <QTest>

#include "AdjustPageTestSupport.h"
#include "BitmapCompare.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustRandom.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/KVX_ListCtrlEx.h"
#include "model/LoadImageFile.h"
#include "pageframe/CMetaDelInfoDlg.h"
#include "pageframe/SaveFailureText.h"
#include "tests/adjust/AdjustTestSupport.h"

namespace AdjustPageTest
{
namespace
{

using namespace std::chrono_literals;
using Icon = Ombrelic::MessageRequest::Icon;

// Used as a prefix as well as a full text, since a count of failed copies may follow it.
const QString kCompletion = QStringLiteral("전체이미지에 대한 변경생성 작업이 완료 되었습니다");

// What the page showed at the moment its completion box was up.
struct AtCompletion {
    int boxes = 0;
    bool dialogVisible = false;
    // Minus one means that no completion box was seen, which a real bar value of 0 could not tell.
    int barMaximum = -1;
    int barValue = -1;
    bool stillRunning = false;
};

// Picks the save folder up front and records the page at each completion box. The hook reads the
// page while the box is being requested, so it sees the progress dialog and the running flag
// before the page winds the batch up.
class Batch : public AdjustPageFixture
{
  protected:
    Batch()
    {
        PickSaveFolder(m_saveDir);
        m_messages.onMessage = [this](const Ombrelic::MessageRequest& request) {
            // Other messages pass by unrecorded here; the prefix test also lets through a
            // completion text with failures added.
            if (!request.text.startsWith(kCompletion))
                return;
            CMetaDelInfoDlg* dialog = m_page->ProgressDialog();
            ++m_at.boxes;
            m_at.dialogVisible = dialog->isVisible();
            m_at.barMaximum = dialog->ProgressCtrl()->maximum();
            m_at.barValue = dialog->ProgressCtrl()->value();
            m_at.stillRunning = m_page->IsRunning();
            // Lets a test act on the page while the batch still counts as running; empty unless a
            // test sets it.
            if (duringCompletion)
                duringCompletion();
        };
    }

    // Replaces the whole environment, so the fixed clock has to be given again. Without it the
    // dated folder name and the random seed would no longer be those the tests expect. Call it
    // before the batch is started.
    void SetWaits(std::chrono::milliseconds initial, std::chrono::milliseconds perImage)
    {
        Ombrelic::AdjustBatchEnvironment environment;
        environment.initialWait = initial;
        environment.perImageWait = perImage;
        environment.clock = OmbrelicTest::FixedClock();
        m_page->SetAdjustEnvironment(environment);
    }

    AtCompletion m_at;
    std::function<void()> duringCompletion;
};

TEST_F(Batch, ThreeImagesWithTwoCopiesEachGiveSixFilesAndTheBoxWhileTheDialogShows)
{
    AddFiles({Fixture("plain.png"), Fixture("exif.jpg"), Fixture("text.png")});
    // The index counts from zero, so 1 selects two copies for each image.
    Control<KVX::KVX_Control::CCJFlatComboBox>(1049)->setCurrentIndex(1);
    // From here on only messages of the run itself are counted.
    m_messages.Clear();

    Click(1048);
    EXPECT_TRUE(m_page->IsRunning());
    ASSERT_TRUE(WaitForRunEnd());
    QCoreApplication::processEvents();

    ASSERT_EQ(m_at.boxes, 1);
    EXPECT_TRUE(m_at.dialogVisible);
    // The bar counts source images, not copies: 3 here, although 6 files are written.
    EXPECT_EQ(m_at.barMaximum, 3);
    EXPECT_EQ(m_at.barValue, 3);
    // The run lasts until the box has been answered, so the page stays locked while the box is up.
    EXPECT_TRUE(m_at.stillRunning);
    const auto messages = m_messages.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kCompletion);
    EXPECT_EQ(messages[0].title, QStringLiteral("Vistolan™"));
    EXPECT_EQ(messages[0].icon, Icon::None);
    EXPECT_EQ(FilesIn(DatedFolder()),
              std::vector<std::string>({"exif_Adjust_Auto1.jpg", "exif_Adjust_Auto2.jpg",
                                        "plain_Adjust_Auto1.png", "plain_Adjust_Auto2.png",
                                        "text_Adjust_Auto1.png", "text_Adjust_Auto2.png"}));
    EXPECT_FALSE(m_page->ProgressDialog()->isVisible());
    for (int id : {1015, 1016, 1017, 1048, 1010})
        EXPECT_TRUE(Control<QAbstractButton>(id)->isEnabled()) << id;
}

TEST_F(Batch, CopiesThatCannotBeWrittenAreCountedInTheBox)
{
    // A PNG under a name whose extension names no format: no copy can be written.
    const std::string unnamed = m_temp.file("photo.dat");
    std::filesystem::copy_file(Fixture("plain.png").toStdString(), unnamed);
    AddFiles({QString::fromStdString(unnamed), Fixture("plain.png")});
    Control<KVX::KVX_Control::CCJFlatComboBox>(1049)->setCurrentIndex(1);
    m_messages.Clear();

    Click(1048);
    ASSERT_TRUE(WaitForRunEnd());
    const auto messages = m_messages.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // Failures are counted by copy: one unwritable image times two copies gives 2. The other image
    // is still written, so one bad source does not end the batch.
    EXPECT_EQ(messages[0].text, KVX::KVX_Frame::WithSaveFailures(kCompletion, 2));
    EXPECT_EQ(messages[0].title, QStringLiteral("Vistolan™"));
    EXPECT_EQ(messages[0].icon, Icon::Exclamation);
    EXPECT_EQ(FilesIn(DatedFolder()),
              std::vector<std::string>({"plain_Adjust_Auto1.png", "plain_Adjust_Auto2.png"}));
}

// The worker reads the switches as the check boxes last said: with "좌우전환" on, the copy is the
// flipped chain with the batch's first draws for the test's clock.
TEST_F(Batch, SwitchesOfTheCheckBoxesReachTheWorker)
{
    AddFiles({Fixture("plain.png")});
    // One copy only, so the file to compare comes from the first draw of the batch.
    Control<KVX::KVX_Control::CCJFlatComboBox>(1049)->setCurrentIndex(0);
    Click(1051);
    Click(1048);
    ASSERT_TRUE(WaitForRunEnd());

    // The same seed and the same first draw as the worker's are needed here; one extra draw
    // beforehand would give other crop and tone values.
    Ombrelic::AdjustRandom random(Ombrelic::SeedFromTime(OmbrelicTest::TestMoment()));
    const Ombrelic::AdjustDraw draw = Ombrelic::DrawBatchVariant(random, false);
    const Ombrelic::SharedPicture source = m_page->Images().Picture(m_page->Images().GetAt(0));
    ASSERT_TRUE(source);
    // Repeats the chain in the worker's order: flip, then crop, then tone. The tone step changes
    // the cropped bitmap in place, so that one is not const.
    auto copy = [&](bool bFlip) {
        const Ombrelic::FreeImageBitmap working =
            Ombrelic::FlipAndRotate(Ombrelic::CopyWholeBitmap(source->get()), bFlip, false, 0.0);
        Ombrelic::FreeImageBitmap cropped = Ombrelic::CropBitmap(working.get(), draw.nCrop);
        Ombrelic::ToneBitmap(cropped.get(), draw.dGamma, draw.dBrightness, draw.dContrast);
        return cropped;
    };
    const Ombrelic::FreeImageBitmap written =
        Ombrelic::LoadImageFile(DatedFolder() + "/plain_Adjust_Auto1.png");
    EXPECT_TRUE(OmbrelicTest::SamePixels(written.get(), copy(true).get()));
    // The unflipped result has to differ, or the match above would prove nothing about the switch.
    EXPECT_FALSE(OmbrelicTest::SamePixels(written.get(), copy(false).get()));
}

TEST_F(Batch, EmptyListStartsNothing)
{
    m_messages.Clear();
    Click(1048);
    EXPECT_FALSE(m_page->IsRunning());
    const auto messages = m_messages.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("변경생성할 이미지가 없습니다"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Vistolan"));
    EXPECT_EQ(messages[0].icon, Icon::Stop);
    // The save folder itself stays empty: not even the dated folder is made for a refused run.
    EXPECT_TRUE(FilesIn(m_saveDir).empty());
}

// While the batch reads the list, nothing may change it, nor the save folder, nor start a second
// batch; generating the current image by hand still works.
TEST_F(Batch, ListSaveFolderAndSecondBatchAreRefusedWhileItRuns)
{
    AddFiles({Fixture("plain.png"), Fixture("exif.jpg")});
    // Makes the first image current, which is why button 1013 is expected to be enabled during the
    // run.
    ClickRow(0);
    const std::string savePath = m_page->SavePath();
    // Picking the folder and adding files have already used the pickers, so only a change in this
    // count matters.
    const std::size_t pickerRequests = m_dialogs.Requests().size();
    std::map<int, bool> enabled;
    bool dropTaken = true;
    duringCompletion = [&] {
        for (int id : {1015, 1016, 1017, 1048, 1010, 1013})
            enabled[id] = Control<QAbstractButton>(id)->isEnabled();
        // The handlers are called directly because a click on a disabled button would never reach
        // them. This checks the refusal in the handlers themselves and not just the greyed
        // buttons.
        m_page->OnAddImage();
        m_page->OnDeleteSelectedImage();
        m_page->OnDeleteAllImages();
        m_page->OnSetSavePath();
        m_page->OnGenerateAll();
        dropTaken = OmbrelicTest::DropFilesOn(ImageList()->viewport(), {Fixture("text.png")});
    };
    m_messages.Clear();

    Click(1048);
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_EQ(m_at.boxes, 1);
    EXPECT_EQ(enabled, (std::map<int, bool>{{1010, false},
                                            {1013, true},
                                            {1015, false},
                                            {1016, false},
                                            {1017, false},
                                            {1048, false}}));
    EXPECT_FALSE(dropTaken);
    EXPECT_EQ(m_dialogs.Requests().size(), pickerRequests);
    EXPECT_EQ(OmbrelicTest::ColumnTexts(ImageList(), 1), QStringList({"plain.png", "exif.jpg"}));
    EXPECT_EQ(m_page->Images().GetCount(), 2);
    EXPECT_EQ(m_page->SavePath(), savePath);
    // The refused commands are silent; the completion text is the only message of the run.
    EXPECT_EQ(m_messages.Texts(), std::vector<QString>({kCompletion}));
}

// One moment at which the page is destroyed: either inside the wait after an image, or with the
// worker done and its completion not yet handled.
struct DestroyCase {
    const char* name;
    std::chrono::milliseconds perImageWait;
    bool bCompletionPending;
};

// Takes the folder and message hook from Batch and adds the case as a parameter.
class DestroyDuringRun : public Batch, public ::testing::WithParamInterface<DestroyCase>
{
};

// Neither a crash nor a hang, no completion box afterwards, and only whole files.
TEST_P(DestroyDuringRun, StopsTheWorkerAndLeavesOnlyWholeFiles)
{
    const DestroyCase& c = GetParam();
    SetWaits(0ms, c.perImageWait);
    AddFiles({Fixture("plain.png"), Fixture("text.png")});
    Control<KVX::KVX_Control::CCJFlatComboBox>(1049)->setCurrentIndex(0);
    m_messages.Clear();

    Click(1048);
    if (c.bCompletionPending) {
        // The user-interface thread does not run meanwhile: the box stays queued.
        for (int i = 0; i < 120000 && !m_page->IsAwaitingCompletion(); ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(m_page->IsAwaitingCompletion());
    } else {
        // The first file shows that the worker has got past image one. The ten-minute wait then
        // holds back the second image, so destroying the page has to interrupt that wait for the
        // test to end soon.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return std::filesystem::exists(DatedFolder() + "/plain_Adjust_Auto1.png"); },
            120000));
    }
    DestroyPage();
    // A completion event left over from the destroyed page would be delivered here and show up in
    // the counts below.
    QCoreApplication::processEvents();

    EXPECT_EQ(m_at.boxes, 0);
    EXPECT_TRUE(m_messages.Messages().empty());
    // With the completion pending both images are done; in the other case the second was never
    // begun.
    const std::vector<std::string> whole =
        c.bCompletionPending
            ? std::vector<std::string>({"plain_Adjust_Auto1.png", "text_Adjust_Auto1.png"})
            : std::vector<std::string>({"plain_Adjust_Auto1.png"});
    EXPECT_EQ(FilesIn(DatedFolder()), whole);
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Page, DestroyDuringRun,
                         ::testing::Values(DestroyCase{"WhileWaitingAfterAnImage", 10min, false},
                                           DestroyCase{"WhileTheCompletionBoxIsQueued", 0ms, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace AdjustPageTest
