// The whole-list run of both image pages: its progress window up to the completion box, the
// commands refused while it reads the list, and the page destroyed while it runs.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QProgressBar>

#include "ImagePageCases.h"
#include "pageframe/CMetaDelInfoDlg.h"

namespace PageTest
{
namespace
{

using namespace std::chrono_literals;
using Icon = Ombrelic::MessageRequest::Icon;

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

// A page with the test's save folder and no pauses in its run, watching its completion box.
template <typename T> class WholeListRun : public T::Fixture
{
  protected:
    WholeListRun()
    {
        this->PickSaveFolder(this->m_saveDir);
        T::SetRowWait(*this, 0ms);
        this->m_messages.onMessage = [this](const Ombrelic::MessageRequest& request) {
            if (!request.text.startsWith(Done()))
                return;
            CMetaDelInfoDlg* dialog = this->m_page->ProgressDialog();
            ++m_at.boxes;
            m_at.dialogVisible = dialog->isVisible();
            const QPoint offset =
                dialog->frameGeometry().center() - this->m_page->window()->frameGeometry().center();
            m_at.centred = offset.manhattanLength() <= 2;
            m_at.barMinimum = dialog->ProgressCtrl()->minimum();
            m_at.barMaximum = dialog->ProgressCtrl()->maximum();
            m_at.barValue = dialog->ProgressCtrl()->value();
            m_at.stillRunning = this->m_page->IsRunning();
            if (duringCompletion)
                duringCompletion();
        };
    }

    static QString Done() { return QString::fromUtf8(T::kRunDone); }

    // The commands that change what the run reads, and the one that starts it.
    static std::vector<int> ListCommands()
    {
        return {Panel::kAddImage, Panel::kDeleteSelected, Panel::kDeleteAll, Panel::kSetSavePath,
                T::kRunAll};
    }
    void ExpectListCommandsEnabled()
    {
        for (int id : ListCommands())
            EXPECT_TRUE(this->template Control<QAbstractButton>(id)->isEnabled()) << id;
    }

    std::function<void()> duringCompletion;
    AtCompletion m_at;
};
TYPED_TEST_SUITE(WholeListRun, BothPages, PageName);

// Runs one after another on the same page; each starts its bar afresh.
TYPED_TEST(WholeListRun, WritesItsCopiesAndShowsItsWindowUntilTheCompletionBox)
{
    for (const RunCase& c : TypeParam::RunCases()) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        this->Click(Panel::kDeleteAll);
        TypeParam::ClearWritten(*this);
        this->AddFiles(c.files);
        this->m_messages.Clear();
        this->m_at = {};

        TypeParam::StartRun(*this, c.copies);
        EXPECT_TRUE(this->m_page->IsRunning());
        ASSERT_TRUE(this->WaitForRunEnd());

        EXPECT_EQ(TypeParam::Written(*this), c.written);
        this->ExpectOneMessage(this->Done(), QString::fromUtf8(TypeParam::kRunDoneTitle),
                               Icon::None);
        EXPECT_EQ(this->m_at.boxes, 1);
        EXPECT_TRUE(this->m_at.dialogVisible);
        EXPECT_TRUE(this->m_at.centred);
        EXPECT_TRUE(this->m_at.stillRunning);
        EXPECT_EQ(this->m_at.barMinimum, 0);
        EXPECT_EQ(this->m_at.barMaximum, c.files.size());
        EXPECT_EQ(this->m_at.barValue, c.bar);
        // Hidden once the box was closed; where the page tells, every row counted.
        QCoreApplication::processEvents();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !this->m_page->ProgressDialog()->isVisible(); }));
        if constexpr (requires { this->m_page->ProgressPos(); }) {
            EXPECT_EQ(this->m_page->ProgressPos(), c.files.size());
        }
        // The list is as before, and can be changed again.
        EXPECT_EQ(this->ImageList()->GetItemCount(), c.files.size());
        this->ExpectListCommandsEnabled();
    }
}

// While the run reads the list, nothing may change it, nor the save folder, nor start a second
// run; the command on the current image still can be used.
TYPED_TEST(WholeListRun, RefusesCommandsThatChangeWhatItReads)
{
    this->AddFiles({this->Fixture("exif.jpg"), this->Fixture("plain.png")});
    this->ClickRow(0);
    const std::size_t pickerRequests = this->m_dialogs.Requests().size();
    const std::string savePath = this->m_page->SavePath();

    std::map<int, bool> enabled;
    bool dropTaken = true;
    this->duringCompletion = [&] {
        for (int id : this->ListCommands())
            enabled[id] = this->template Control<QAbstractButton>(id)->isEnabled();
        enabled[TypeParam::kCurrentImageCommand] =
            this->template Control<QAbstractButton>(TypeParam::kCurrentImageCommand)->isEnabled();
        // Invoked anyway, and through the user's ways in.
        this->m_dialogs.Answer({this->Fixture("text.png")});
        this->m_page->OnAddImage();
        this->m_page->OnDeleteSelectedImage();
        this->m_page->OnDeleteAllImages();
        this->m_page->OnSetSavePath();
        TypeParam::InvokeRunAll(*this);
        dropTaken = this->DropFiles({this->Fixture("text.png")});
        this->Click(Panel::kDeleteAll);
    };

    TypeParam::StartRun(*this, 1);
    ASSERT_TRUE(this->WaitForRunEnd());

    ASSERT_EQ(this->m_at.boxes, 1);
    EXPECT_EQ(enabled, (std::map<int, bool>{{Panel::kSetSavePath, false},
                                            {TypeParam::kCurrentImageCommand, true},
                                            {Panel::kAddImage, false},
                                            {Panel::kDeleteSelected, false},
                                            {Panel::kDeleteAll, false},
                                            {TypeParam::kRunAll, false}}));
    EXPECT_FALSE(dropTaken);
    EXPECT_EQ(this->m_dialogs.Requests().size(), pickerRequests);
    EXPECT_EQ(OmbrelicTest::ColumnTexts(this->ImageList(), 1),
              QStringList({"exif.jpg", "plain.png"}));
    EXPECT_EQ(this->m_page->Images().GetCount(), 2);
    EXPECT_EQ(this->m_page->SavePath(), savePath);
    EXPECT_EQ(this->m_messages.Texts(), std::vector<QString>({this->Done()}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(this->m_page->IsRunning());
    this->ExpectListCommandsEnabled();
}

TYPED_TEST(WholeListRun, EmptyListStartsNothing)
{
    this->m_messages.Clear();
    TypeParam::StartRun(*this, 1);
    EXPECT_FALSE(this->m_page->IsRunning());
    this->ExpectOneMessage(QString::fromUtf8(TypeParam::kNothingToRun),
                           QString::fromUtf8(TypeParam::kNothingToRunTitle), Icon::Stop);
    EXPECT_TRUE(OmbrelicTest::FilesIn(this->m_saveDir).empty());
}

// Destroyed right after the start, while the run waits after its first row, or while its
// completion box is queued: neither a crash nor a hang, no box afterwards, and only whole files.
TYPED_TEST(WholeListRun, DestroyingThePageStopsTheWorkerAndLeavesOnlyWholeFiles)
{
    const RunCase run = TypeParam::ShortRun();
    const std::string first = run.written.front();
    enum class Moment { RightAway, FirstFileWritten, CompletionPending };
    const struct {
        const char* name;
        std::chrono::milliseconds rowWait;
        Moment moment;
    } cases[] = {{"RightAway", 0ms, Moment::RightAway},
                 {"WhileWaitingAfterARow", 10min, Moment::FirstFileWritten},
                 {"WhileTheCompletionBoxIsQueued", 0ms, Moment::CompletionPending}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        this->CreatePage();
        TypeParam::ClearWritten(*this);
        TypeParam::SetRowWait(*this, c.rowWait);
        this->AddFiles(run.files);
        this->m_messages.Clear();
        this->m_at = {};

        TypeParam::StartRun(*this, run.copies);
        switch (c.moment) {
        case Moment::RightAway:
            break;
        case Moment::FirstFileWritten:
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return std::filesystem::exists(TypeParam::OutputFolder(*this) + "/" + first);
                },
                120000));
            break;
        case Moment::CompletionPending:
            // The user-interface thread does not run meanwhile: the box stays queued.
            for (int i = 0; i < 120000 && !this->m_page->IsAwaitingCompletion(); ++i)
                std::this_thread::sleep_for(1ms);
            ASSERT_TRUE(this->m_page->IsAwaitingCompletion());
            break;
        }
        this->DestroyPage();
        QCoreApplication::processEvents();

        EXPECT_EQ(this->m_at.boxes, 0);
        EXPECT_TRUE(this->m_messages.Messages().empty());
        const std::vector<std::string> names = TypeParam::Written(*this);
        for (const std::string& name : names)
            EXPECT_NE(std::find(run.written.begin(), run.written.end(), name), run.written.end())
                << name;
        if (c.moment == Moment::FirstFileWritten) {
            EXPECT_EQ(names, std::vector<std::string>({first}));
        }
        if (c.moment == Moment::CompletionPending) {
            EXPECT_EQ(names, run.written);
        }
    }
}

} // namespace
} // namespace PageTest
