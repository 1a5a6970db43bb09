#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "BitmapCompare.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "adjust/AdjustAutoRun.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustRandom.h"
#include "imageio/SaveCleanImage.h"
#include "model/LoadImageFile.h"

using namespace Ombrelic;
using namespace std::chrono_literals;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;

namespace
{

using Events = std::vector<std::string>;
using Names = std::set<std::string>;

// The clock decides more than the dated folder: it also gives the time added to a name already
// taken, and it seeds the draws when no seed is set. Tests that need a wait or a seed change the
// returned copy.
AdjustBatchEnvironment NoWaits()
{
    AdjustBatchEnvironment environment;
    environment.initialWait = 0ms;
    environment.perImageWait = 0ms;
    environment.clock = OmbrelicTest::FixedClock();
    return environment;
}

// Keeps what the batch asked its page to show, in order, with the counts of the completion box.
struct Recorder {
    // Guards the event list because a batch may run on a worker thread while the test holds the
    // recorder. The tests read the list without the lock, which is sound only after the run has
    // returned or its thread has been joined.
    std::mutex mutex;
    Events events;
    // What the batch is told at every read. Set it before the run; it is not locked.
    AdjustBatchSwitches switches;
    int nSwitchReads = 0;

    void Note(const std::string& event)
    {
        const std::lock_guard lock(mutex);
        events.push_back(event);
    }

    // The callbacks point back to this recorder, so it must outlive the run. A test may replace
    // single callbacks and keep the others recording. copyDone is not set here; the test that
    // needs it adds its own.
    AdjustBatchCallbacks Callbacks()
    {
        AdjustBatchCallbacks callbacks;
        callbacks.progress.show = [this] { Note("show"); };
        callbacks.progress.setRange = [this](int n) { Note("range " + std::to_string(n)); };
        callbacks.progress.setPos = [this](int n) { Note("pos " + std::to_string(n)); };
        callbacks.switches = [this] {
            ++nSwitchReads;
            return switches;
        };
        callbacks.complete = [this](const AdjustBatchResult& result) {
            Note("complete " + std::to_string(result.counts.nSaved) + " saved " +
                 std::to_string(result.counts.NotWritten()) + " not written");
        };
        callbacks.progress.hide = [this] { Note("hide"); };
        return callbacks;
    }
};

// Holds a reference to the store, so the store must outlive every job made with it. The records of
// a job are a snapshot, but its pictures are still asked of this live store.
Ombrelic::PictureAhead::Source PicturesOf(const ImageListStore& store)
{
    return [&store](const _IMAGELIST& record) { return store.Picture(record); };
}

AdjustBatchJob JobOf(const ImageListStore& store, int nCopies, const TempDir& save)
{
    return {SnapshotRecords(store.Records()), PicturesOf(store), nCopies, save.path().string(), {}};
}

} // namespace

TEST(AdjustAutoRun, ThreeImagesTwoCopiesEach)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"exif.jpg", "plain.png", "text.png"});
    TempDir save;
    Recorder recorder;
    const AdjustBatchResult result =
        AdjustAutoRun(std::stop_token(), JobOf(store, 2, save), recorder.Callbacks(), NoWaits());
    EXPECT_EQ(result.nImagesPassed, 3);
    EXPECT_EQ(result.counts.nSaved, 6);
    EXPECT_FALSE(result.bStopped);
    // The range counts images, not copies: three images give positions 0 to 3 although six files
    // are written. The completion comes after the last position and before the progress is hidden.
    EXPECT_EQ(recorder.events, (Events{"show", "range 3", "pos 0", "pos 1", "pos 2", "pos 3",
                                       "complete 6 saved 0 not written", "hide"}));
    // The switches are read anew for each copy, 3 x 2 times, so a change made on the page during a
    // batch reaches the next copy.
    EXPECT_EQ(recorder.nSwitchReads, 6);
    // The copy number starts again at 1 for each image, and the extension follows the source.
    EXPECT_EQ(NamesIn(save.file("20240305")),
              (Names{"exif_Adjust_Auto1.jpg", "exif_Adjust_Auto2.jpg", "plain_Adjust_Auto1.png",
                     "plain_Adjust_Auto2.png", "text_Adjust_Auto1.png", "text_Adjust_Auto2.png"}));
    // One JPEG and one PNG are decoded again to show that the files are readable and hold no tags
    // in any metadata model.
    for (const char* name : {"exif_Adjust_Auto1.jpg", "text_Adjust_Auto2.png"}) {
        const FreeImageBitmap written = LoadImageFile(save.file("20240305/") + name);
        ASSERT_TRUE(written) << name;
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(written.get()), 0u) << name;
        EXPECT_EQ(FreeImage_GetWidth(written.get()), 64u) << name;
    }

    // A second batch on the same day finds the names taken.
    Recorder again;
    AdjustAutoRun(std::stop_token(), JobOf(store, 1, save), again.Callbacks(), NoWaits());
    // The new file gets the clock's time added to its name instead of replacing the first one.
    // Three more files join the six, which makes nine.
    EXPECT_TRUE(NamesIn(save.file("20240305")).count("plain_Adjust_Auto1_14시05분09초.png"));
    EXPECT_EQ(NamesIn(save.file("20240305")).size(), 9u);
}

// Repeats the batch's work step by step with the same helpers and expects identical files, which
// pins down both the order of the steps and the order of the draws.
TEST(AdjustAutoRun, EveryCopyIsTheChainWithItsDrawsInBatchOrder)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"xmp.jpg"});
    TempDir save, expected;
    Recorder recorder;
    recorder.switches = {true, true};
    AdjustAutoRun(std::stop_token(), JobOf(store, 3, save), recorder.Callbacks(), NoWaits());

    // No seed was given to the batch, so it starts from its clock; the same moment here yields the
    // same series of draws.
    AdjustRandom random(SeedFromTime(OmbrelicTest::TestMoment()));
    std::set<std::string> distinct;
    for (int k = 1; k <= 3; ++k) {
        // One generator serves all copies, so there must be exactly one draw per copy, in order. A
        // draw more or less would shift all the copies after it.
        const AdjustDraw draw = DrawBatchVariant(random, true);
        const FreeImageBitmap base =
            PrepareWorkingBitmap(OmbrelicTest::PictureAt(store, 0)->get(),
                                 store.GetAt(0).bMetaTag != 0, false, false, 0);
        // Flip and rotation come first, then the crop, then the tone. Another order would give
        // other pixels and the byte comparison would fail.
        const FreeImageBitmap working =
            FlipAndRotate(CopyWholeBitmap(base.get()), true, true, draw.dAngle);
        const FreeImageBitmap copy = CropBitmap(working.get(), draw.nCrop);
        ToneBitmap(copy.get(), draw.dGamma, draw.dBrightness, draw.dContrast);
        const std::string path = expected.file(std::to_string(k) + ".jpg");
        ASSERT_TRUE(SaveCleanImage(copy.get(), path));
        const std::string bytes =
            ReadBytes(save.file("20240305/xmp_Adjust_Auto") + std::to_string(k) + ".jpg");
        // Compared inside EXPECT_TRUE so that a failure does not print whole image files.
        EXPECT_TRUE(bytes == ReadBytes(path)) << k;
        distinct.insert(bytes);
    }
    // Guards against draws that never vary: three equal copies could still match their expected
    // files one by one.
    EXPECT_EQ(distinct.size(), 3u);
}

TEST(AdjustAutoRun, UnwritableFormatWritesNothingButCountsAndCompletes)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    // The same file is listed twice on purpose. Each row counts by itself, so 2 rows x 3 copies
    // give 6 failed saves while the position still moves on to 2.
    OmbrelicTest::AddFixtures(store, {"plain.pcx", "plain.pcx"});
    TempDir save;
    Recorder recorder;
    const AdjustBatchResult result =
        AdjustAutoRun(std::stop_token(), JobOf(store, 3, save), recorder.Callbacks(), NoWaits());
    EXPECT_EQ(result.counts.nSaved, 0);
    EXPECT_EQ(result.counts.nSaveFailed, 6);
    EXPECT_EQ(recorder.events, (Events{"show", "range 2", "pos 0", "pos 1", "pos 2",
                                       "complete 0 saved 6 not written", "hide"}));
    EXPECT_TRUE(NamesIn(save.file("20240305")).empty());
}

TEST(AdjustAutoRun, EmptyListAndMissingSaveFolder)
{
    TempDir save;
    Recorder empty;
    AdjustAutoRun(std::stop_token(), AdjustBatchJob{{}, {}, 3, save.path().string(), {}},
                  empty.Callbacks(), NoWaits());
    EXPECT_EQ(empty.events,
              (Events{"show", "range 0", "pos 0", "complete 0 saved 0 not written", "hide"}));

    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"plain.jpg"});
    Recorder missing;
    const AdjustBatchResult result = AdjustAutoRun(
        std::stop_token(),
        AdjustBatchJob{
            SnapshotRecords(store.Records()), PicturesOf(store), 2, save.file("gone"), {}},
        missing.Callbacks(), NoWaits());
    EXPECT_EQ(result.counts.nSaveFailed, 2);
    // The empty batch made the dated folder, as every batch does first; nothing else is there.
    EXPECT_EQ(NamesIn(save.path()), Names{"20240305"});
    EXPECT_TRUE(NamesIn(save.file("20240305")).empty());
}

TEST(AdjustAutoRun, TheSnapshotIsTheBatchsOwnList)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"plain.jpg", "plain.png"});
    const std::vector<_IMAGELIST> snapshot = SnapshotRecords(store.Records());
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[1].strFilePath, store.GetAt(1).strFilePath);
    // Rows added after the batch started are not part of it.
    OmbrelicTest::AddFixtures(store, {"text.png"});
    TempDir save;
    Recorder recorder;
    const AdjustBatchResult result = AdjustAutoRun(
        std::stop_token(), AdjustBatchJob{snapshot, PicturesOf(store), 1, save.path().string(), {}},
        recorder.Callbacks(), NoWaits());
    EXPECT_EQ(result.nImagesPassed, 2);
    EXPECT_EQ(NamesIn(save.file("20240305")),
              (Names{"plain_Adjust_Auto1.jpg", "plain_Adjust_Auto1.png"}));
}

// A listed picture that can no longer be decoded when the batch reaches it (here: removed after
// it was listed) costs its own copies only; they count as not written.
TEST(AdjustAutoRun, APictureThatFailsToDecodeInTheMiddleCountsItsCopiesAsNotWritten)
{
    TempDir sources;
    const std::string middle = sources.file("middle.png");
    std::filesystem::copy_file(OmbrelicTest::Fixture("text.png"), middle);
    ImageListStore store(OmbrelicTest::TestDecoder(), 0);
    OmbrelicTest::AddFixtures(store, {"plain.jpg"});
    ASSERT_TRUE(store.AddImageFile("middle.png", middle));
    OmbrelicTest::AddFixtures(store, {"plain.png"});
    // Removed only once all three rows are listed, so the failure falls between two good images
    // and shows that the batch goes on after it.
    std::filesystem::remove(middle);

    TempDir save;
    Recorder recorder;
    const AdjustBatchResult result =
        AdjustAutoRun(std::stop_token(), JobOf(store, 2, save), recorder.Callbacks(), NoWaits());
    // The failed image still counts as passed. Of 3 x 2 copies, four are saved and two count as
    // having no bitmap, which the completion reports as not written.
    EXPECT_EQ(result.nImagesPassed, 3);
    EXPECT_EQ(result.counts.nSaved, 4);
    EXPECT_EQ(result.counts.nNoBitmap, 2);
    // The last event is "hide", so the completion is the one before it.
    EXPECT_EQ(recorder.events.at(recorder.events.size() - 2), "complete 4 saved 2 not written");
    EXPECT_EQ(NamesIn(save.file("20240305")),
              (Names{"plain_Adjust_Auto1.jpg", "plain_Adjust_Auto2.jpg", "plain_Adjust_Auto1.png",
                     "plain_Adjust_Auto2.png"}));
}

// The copies are made on several threads, ahead of the one being put in place: a stop that comes
// after the second copy was reported leaves the first two whole, drops the ones made ahead and
// leaves no temporary file behind.
TEST(AdjustAutoRun, StopBetweenCopiesLeavesWholeFilesAndNoCompletionBox)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"plain.jpg", "plain.png", "text.png"});
    TempDir save;
    std::stop_source stop;
    Recorder recorder;
    AdjustBatchCallbacks callbacks = recorder.Callbacks();
    int nReported = 0;
    callbacks.copyDone = [&](const AdjustBatchCopy&) {
        // As a closing page does, while the copies after the second one are being made.
        if (++nReported == 2)
            stop.request_stop();
    };
    AdjustBatchEnvironment environment = NoWaits();
    environment.nWorkers = 4;
    const AdjustBatchResult result =
        AdjustAutoRun(stop.get_token(), JobOf(store, 3, save), callbacks, environment);
    EXPECT_TRUE(result.bStopped);
    EXPECT_EQ(nReported, 2);
    EXPECT_EQ(result.counts.nSaved, 2);
    EXPECT_EQ(result.nImagesPassed, 0);
    EXPECT_EQ(recorder.events, (Events{"show", "range 3", "pos 0", "hide"}));
    EXPECT_EQ(NamesIn(save.file("20240305")),
              (Names{"plain_Adjust_Auto1.jpg", "plain_Adjust_Auto2.jpg"}));
    for (const char* name : {"plain_Adjust_Auto1.jpg", "plain_Adjust_Auto2.jpg"})
        EXPECT_TRUE(LoadImageFile(save.file("20240305/") + name)) << name;
}

// However many threads make the copies, a run reads the switches, draws, names, reports and
// writes exactly what a run on one thread does: here the switches change from copy to copy, and
// two sources share a title, so that the second one's copies take the time-stamped names.
TEST(AdjustAutoRun, ARunOnSeveralThreadsWritesWhatARunOnOneWrites)
{
    TempDir sources;
    std::filesystem::create_directory(sources.file("again"));
    std::filesystem::copy_file(OmbrelicTest::Fixture("plain.png"), sources.file("again/plain.png"));
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"xmp.jpg", "plain.png", "exif.jpg"});
    ASSERT_TRUE(store.AddImageFile("plain.png", sources.file("again/plain.png")));
    OmbrelicTest::AddFixtures(store, {"plain.pcx", "text.png"});

    struct Run {
        Events events;
        std::vector<std::string> copies; // copyDone, in the order heard
        std::map<std::string, std::string> files;
    };
    // A budget of one byte lets one copy at a time take memory: the workers then take turns.
    const auto runOn = [&](unsigned nWorkers, std::uint64_t memoryBudget = 0) {
        TempDir save;
        Run run;
        Recorder recorder;
        AdjustBatchCallbacks callbacks = recorder.Callbacks();
        int nReads = 0;
        callbacks.switches = [&] {
            ++nReads;
            return AdjustBatchSwitches{nReads % 3 != 0, nReads % 2 == 0};
        };
        callbacks.copyDone = [&](const AdjustBatchCopy& made) {
            const std::string name = std::filesystem::path(made.strOutputName).filename().string();
            run.copies.push_back(
                std::to_string(made.nImage) + "/" + std::to_string(made.k) + " " +
                (made.switches.bRotate ? "R" : "-") + (made.switches.bFlip ? "F" : "-") + " " +
                std::to_string(made.draw.dAngle) + " " + std::to_string(made.draw.nCrop) + " " +
                std::to_string(made.draw.dGamma) + " " + std::to_string(made.draw.dBrightness) +
                " " + std::to_string(made.draw.dContrast) + " " + name +
                (made.bSaved ? " saved" : " not saved: " + made.strReason));
        };
        AdjustBatchEnvironment environment = NoWaits();
        environment.seed = 99;
        environment.nWorkers = nWorkers;
        environment.memoryBudget = memoryBudget;
        AdjustAutoRun(std::stop_token(), JobOf(store, 3, save), callbacks, environment);
        run.events = recorder.events;
        for (const std::string& name : NamesIn(save.file("20240305")))
            run.files[name] = ReadBytes(save.file("20240305/") + name);
        return run;
    };
    const Run serial = runOn(1);
    ASSERT_EQ(serial.copies.size(), 18u);
    EXPECT_EQ(serial.files.size(), 15u); // the PCX copies are not written
    EXPECT_EQ(serial.files.count("plain_Adjust_Auto3_14시05분09초.png"), 1u);
    const struct {
        unsigned nWorkers;
        std::uint64_t memoryBudget;
    } cases[] = {{2, 0}, {5, 0}, {5, 1}};
    for (const auto& [nWorkers, memoryBudget] : cases) {
        SCOPED_TRACE(memoryBudget);
        const Run parallel = runOn(nWorkers, memoryBudget);
        EXPECT_EQ(parallel.events, serial.events) << nWorkers;
        EXPECT_EQ(parallel.copies, serial.copies) << nWorkers;
        ASSERT_EQ(parallel.files.size(), serial.files.size()) << nWorkers;
        for (const auto& [name, bytes] : serial.files) {
            ASSERT_TRUE(parallel.files.count(name)) << name;
            EXPECT_TRUE(parallel.files.at(name) == bytes) << name << ", " << nWorkers;
        }
    }
}

TEST(AdjustAutoRun, StopEndsAWaitAtOnce)
{
    // The waits are far longer than any test may take: the run returns only because the stop
    // cuts them short. The stop comes from another thread, as from a page that is closing.
    const struct {
        std::chrono::milliseconds initial;
        std::chrono::milliseconds perImage;
        Events events;
        std::size_t nWritten;
    } cases[] = {
        {24h, 0ms, {"show", "hide"}, 0},
        {0ms, 24h, {"show", "range 2", "pos 0", "pos 1", "hide"}, 1},
    };
    for (const auto& c : cases) {
        ImageListStore store(OmbrelicTest::TestDecoder());
        OmbrelicTest::AddFixtures(store, {"plain.jpg", "plain.png"});
        TempDir save;
        Recorder recorder;
        // Tells the test that the run has reached the wait in question. A promise can be fulfilled
        // only once; the conditions in the two callbacks make exactly one of them do it, one time.
        std::promise<void> waiting;
        AdjustBatchCallbacks callbacks = recorder.Callbacks();
        const bool stopInFirstWait = c.initial > 0ms;
        callbacks.progress.show = [&] {
            recorder.Note("show");
            if (stopInFirstWait)
                waiting.set_value();
        };
        callbacks.progress.setPos = [&](int n) {
            recorder.Note("pos " + std::to_string(n));
            if (!stopInFirstWait && n == 1)
                waiting.set_value();
        };
        AdjustBatchEnvironment environment = NoWaits();
        environment.initialWait = c.initial;
        environment.perImageWait = c.perImage;
        const AdjustBatchJob job = JobOf(store, 1, save);
        // Written by the worker thread and read only after join, which makes the value visible
        // here without a lock.
        AdjustBatchResult result;
        std::jthread worker([&](std::stop_token stop) {
            result = AdjustAutoRun(stop, job, callbacks, environment);
        });
        // Stopping before this point would cut the run short earlier and change the expected
        // events. Whether the wait has already begun does not matter, as a stop request stays set.
        waiting.get_future().wait();
        worker.request_stop();
        worker.join();
        EXPECT_TRUE(result.bStopped);
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(NamesIn(save.file("20240305")).size(), c.nWritten);
    }
}

TEST(AdjustAutoRun, AFixedSeedDrawsTheSameCopiesAndEveryCopyIsReported)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(store, {"xmp.jpg", "plain.pcx"});
    // Runs one batch with both switches on and returns its copies in the order they were reported.
    const auto runWithSeed = [&](std::uint32_t seed, const TempDir& save) {
        Recorder recorder;
        recorder.switches = {true, true};
        std::vector<AdjustBatchCopy> copies;
        AdjustBatchCallbacks callbacks = recorder.Callbacks();
        callbacks.copyDone = [&](const AdjustBatchCopy& made) { copies.push_back(made); };
        AdjustBatchEnvironment environment = NoWaits();
        environment.seed = seed;
        AdjustAutoRun(std::stop_token(), JobOf(store, 2, save), callbacks, environment);
        return copies;
    };
    TempDir first, again, other;
    const std::vector<AdjustBatchCopy> copies = runWithSeed(4242, first);

    // The seed, not the clock, starts the draws, in batch order.
    AdjustRandom random(4242);
    // The loop below indexes the four expected entries by this count, so a different number must
    // end the test first.
    ASSERT_EQ(copies.size(), 4u);
    const struct {
        std::int32_t nImage;
        int k;
        std::string name;
        bool bSaved;
    } expected[] = {
        {0, 1, "xmp_Adjust_Auto1.jpg", true},
        {0, 2, "xmp_Adjust_Auto2.jpg", true},
        // The library cannot write PCX: the copy is reported with its name, not saved.
        {1, 1, "plain_Adjust_Auto1.pcx", false},
        {1, 2, "plain_Adjust_Auto2.pcx", false},
    };
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const AdjustBatchCopy& made = copies[i];
        // Drawn for the PCX copies as well: a copy that cannot be saved still uses up its draw.
        const AdjustDraw draw = DrawBatchVariant(random, true);
        // Images are counted from 0, copies from 1.
        EXPECT_EQ(made.nImage, expected[i].nImage) << i;
        EXPECT_EQ(made.k, expected[i].k) << i;
        EXPECT_TRUE(made.switches.bFlip && made.switches.bRotate) << i;
        EXPECT_EQ(made.draw.dAngle, draw.dAngle) << i;
        EXPECT_EQ(made.draw.nCrop, draw.nCrop) << i;
        EXPECT_EQ(made.draw.dGamma, draw.dGamma) << i;
        EXPECT_EQ(made.draw.dBrightness, draw.dBrightness) << i;
        EXPECT_EQ(made.draw.dContrast, draw.dContrast) << i;
        EXPECT_EQ(made.strOutputName, first.file("20240305/" + expected[i].name)) << i;
        EXPECT_EQ(made.bSaved, expected[i].bSaved) << i;
    }

    // The same seed again writes the same bytes; another seed writes other ones.
    runWithSeed(4242, again);
    runWithSeed(4243, other);
    for (const char* name : {"xmp_Adjust_Auto1.jpg", "xmp_Adjust_Auto2.jpg"}) {
        const std::string bytes = ReadBytes(first.file("20240305/") + name);
        // Without this, empty files from both runs would pass as equal.
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == ReadBytes(again.file("20240305/") + name)) << name;
        EXPECT_FALSE(bytes == ReadBytes(other.file("20240305/") + name)) << name;
    }
}

// A run that leaves pictures out still draws their values: the pictures it makes get the draws,
// the copies and the names of the whole run, the switches read for the left-out copies too; a
// name chooser and the fill crop take the places of the batch's own.
TEST(AdjustAutoRun, LeftOutPicturesDrawTheirValuesAndTheHooksAreUsed)
{
    ImageListStore whole(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(whole, {"exif.jpg", "plain.png", "text.png"});
    ImageListStore part(OmbrelicTest::TestDecoder());
    OmbrelicTest::AddFixtures(part, {"text.png"});
    const auto draws = [](ImageListStore& store, const TempDir& save,
                          const AdjustBatchEnvironment& environment, Recorder& recorder) {
        std::vector<AdjustDraw> made;
        AdjustBatchCallbacks callbacks = recorder.Callbacks();
        recorder.switches = {true, true};
        callbacks.copyDone = [&made](const AdjustBatchCopy& copy) {
            EXPECT_TRUE(copy.bSaved) << copy.strReason;
            EXPECT_EQ(copy.nWidth, 64);
            EXPECT_EQ(copy.nHeight, 48);
            made.push_back(copy.draw);
        };
        AdjustAutoRun(std::stop_token(), JobOf(store, 2, save), callbacks, environment);
        return made;
    };
    TempDir wholeSave, partSave;
    Recorder wholeRecorder, partRecorder;
    const std::vector<AdjustDraw> all = draws(whole, wholeSave, NoWaits(), wholeRecorder);
    AdjustBatchEnvironment skipping = NoWaits();
    skipping.skippedBefore = {2};
    const std::vector<AdjustDraw> some = draws(part, partSave, skipping, partRecorder);
    ASSERT_EQ(all.size(), 6u);
    ASSERT_EQ(some.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(some[k].dAngle, all[4 + k].dAngle) << k;
        EXPECT_EQ(some[k].nCrop, all[4 + k].nCrop) << k;
        EXPECT_EQ(some[k].dGamma, all[4 + k].dGamma) << k;
    }
    EXPECT_EQ(partRecorder.nSwitchReads, 6);
    for (const char* name : {"text_Adjust_Auto1.png", "text_Adjust_Auto2.png"})
        EXPECT_TRUE(ReadBytes(partSave.file(std::string("20240305/") + name)) ==
                    ReadBytes(wholeSave.file(std::string("20240305/") + name)))
            << name;

    // The chooser names the copies; the fill crop makes other pixels than the mirroring.
    AdjustBatchEnvironment hooked = skipping;
    hooked.fill = RotateFill::Crop;
    hooked.chooseName = [](const AdjustBatchCopy& made, const std::string& folder) {
        return ChosenName{folder + "/filled" + std::to_string(made.k) + ".png", false, {}};
    };
    TempDir hookedSave;
    Recorder hookedRecorder;
    draws(part, hookedSave, hooked, hookedRecorder);
    EXPECT_EQ(NamesIn(hookedSave.file("20240305")), (Names{"filled1.png", "filled2.png"}));
    for (int k = 1; k <= 2; ++k) {
        const std::string filled =
            ReadBytes(hookedSave.file("20240305/filled" + std::to_string(k) + ".png"));
        ASSERT_FALSE(filled.empty());
        const bool bTurned = some[static_cast<std::size_t>(k - 1)].dAngle != 0;
        EXPECT_EQ(filled == ReadBytes(partSave.file("20240305/text_Adjust_Auto" +
                                                    std::to_string(k) + ".png")),
                  !bTurned)
            << k;
    }
}
