#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "OrientedPicture.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "imageio/StrippedFile.h"
#include "metaclear/MetaTagDeleteRun.h"
#include "model/ImageListStore.h"
#include "model/LoadImageFile.h"

using Ombrelic::ImageListStore;
using Ombrelic::MetaTagDeleteCallbacks;
using Ombrelic::MetaTagDeleteRun;
using Ombrelic::MetaTagDeleteWaits;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::TempDir;
using namespace std::chrono_literals;

namespace
{

// The first value is the wait between showing the dialog and setting its range, the second the
// wait after a row has moved the bar.
constexpr MetaTagDeleteWaits kNoWaits{0ms, 0ms};

// Keeps what the run asked its page to show, in order.
struct Recorder {
    // Guards events while a run on another thread is still adding to them. The tests read events
    // without the lock, so they may do so only after the run has returned or its thread has been
    // joined.
    std::mutex mutex;
    std::vector<std::string> events;

    void Note(const std::string& event)
    {
        const std::lock_guard lock(mutex);
        events.push_back(event);
    }

    // The inner braces hold the progress dialog's four callbacks, the last entry is the completion
    // box. Each lambda keeps a pointer to this Recorder, so it must outlive the run that uses
    // them.
    MetaTagDeleteCallbacks Callbacks()
    {
        return {{[this] { Note("show"); }, [this](int n) { Note("range " + std::to_string(n)); },
                 [this](int n) { Note("pos " + std::to_string(n)); }, [this] { Note("hide"); }},
                [this](int nFailed) { Note("complete " + std::to_string(nFailed)); }};
    }
};

using Events = std::vector<std::string>;

// Adds the fixtures in the order given, so in a new store the first one becomes row 0. A failed
// ASSERT leaves only this function, not the test that called it; the failure is still recorded.
void Fill(ImageListStore& store, std::initializer_list<const char*> fixtures)
{
    for (const char* fixture : fixtures)
        ASSERT_TRUE(store.AddImageFile(fixture, Fixture(fixture))) << fixture;
}

} // namespace

TEST(MetaTagDeleteRun, WritesRowsWithMetadataAndCountsEveryRow)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    // plain.png is the row without tags. It counts in the range and in the returned 3, but gets
    // neither a bar move nor a file, so the position jumps from 1 to 3.
    Fill(store, {"exif.jpg", "plain.png", "text.png"});
    TempDir out;

    Recorder recorder;
    const int count = MetaTagDeleteRun(std::stop_token(), store, store.GetCount(),
                                       out.path().string(), recorder.Callbacks(), kNoWaits);
    EXPECT_EQ(count, 3);
    // The bar moves only for rows with metadata; the completion box comes while the dialog is
    // still shown.
    EXPECT_EQ(recorder.events, (Events{"show", "range 3", "pos 1", "pos 3", "complete 0", "hide"}));
    EXPECT_EQ(NamesIn(out.path()), (std::set<std::string>{"exif_Clear.jpg", "text_Clear.png"}));
    for (const char* name : {"exif_Clear.jpg", "text_Clear.png"}) {
        // Reading the copy back from disk shows that the written file is free of tags, not just
        // the bitmap it was made from.
        const Ombrelic::FreeImageBitmap written = Ombrelic::LoadImageFile(out.file(name));
        ASSERT_TRUE(written) << name;
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(written.get()), 0u) << name;
    }
    // The records keep their marks.
    EXPECT_EQ(store.GetAt(0).bMetaTag, 1);
    EXPECT_EQ(store.GetAt(2).bMetaTag, 1);
}

// Each copy is the file's own bytes without their metadata where the program can make that copy
// itself; a picture to be turned, which this decoder makes no lossless copy of, is decoded,
// stripped and encoded again.
TEST(MetaTagDeleteRun, CopiesAreTheFilesOwnBytesWhereTheyCanBe)
{
    TempDir sources;
    const std::string turned = sources.file("turned.jpg");
    OmbrelicTest::WriteBytes(turned, OmbrelicTest::JpegWithOrientation(
                                         OmbrelicTest::ReadBytes(Fixture("plain.jpg")), 6));
    ImageListStore store(OmbrelicTest::TestDecoder());
    Fill(store, {"exif.jpg", "text.png"});
    ASSERT_TRUE(store.AddImageFile("turned.jpg", turned));
    TempDir out;

    Recorder recorder;
    MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), out.path().string(),
                     recorder.Callbacks(), kNoWaits);

    EXPECT_EQ(recorder.events.back(), "hide");
    EXPECT_EQ(OmbrelicTest::ReadBytes(out.file("exif_Clear.jpg")),
              Ombrelic::StripJpegMetadata(OmbrelicTest::ReadBytes(Fixture("exif.jpg")))->bytes);
    EXPECT_EQ(OmbrelicTest::ReadBytes(out.file("text_Clear.png")),
              Ombrelic::StripPngMetadata(OmbrelicTest::ReadBytes(Fixture("text.png")))->bytes);
    const Ombrelic::FreeImageBitmap decoded = Ombrelic::LoadImageFile(out.file("turned_Clear.jpg"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(OmbrelicTest::TagCountInAllModels(decoded.get()), 0u);
    EXPECT_NE(OmbrelicTest::ReadBytes(out.file("turned_Clear.jpg")),
              Ombrelic::StripJpegMetadata(OmbrelicTest::ReadBytes(turned))->bytes);
}

// Two cards' IMG_0001.JPG, and a listed a_Clear.jpg in the save folder beside a.jpg: no copy
// replaces a listed picture or another copy of the run; each takes the next numbered name.

// The pictures are decoded again when the run reaches them: one that cannot be decoded any more
// (its file went away after it was listed) is counted among the copies not written, and the rows
// around it are written.
TEST(MetaTagDeleteRun, APictureThatFailsToDecodeInTheMiddleIsCountedAsAFailure)
{
    // The picture that goes away is a copy in its own folder, so the shared fixture stays in place
    // for the other tests.
    TempDir sources;
    const std::string middle = sources.file("middle.jpg");
    std::filesystem::copy_file(Fixture("gps.jpg"), middle);
    ImageListStore store(OmbrelicTest::TestDecoder(), 0); // no cache: every picture is decoded
    Fill(store, {"exif.jpg"});
    ASSERT_TRUE(store.AddImageFile("middle.jpg", middle));
    Fill(store, {"text.png"});
    // The file must exist while it is listed and be gone before the run starts. The row was marked
    // as having tags when it was added, so the run still tries it: "pos 2" is reported, and the
    // failure appears only as the 1 in "complete 1".
    std::filesystem::remove(middle);
    TempDir out;

    Recorder recorder;
    EXPECT_EQ(MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), out.path().string(),
                               recorder.Callbacks(), kNoWaits),
              3);
    EXPECT_EQ(recorder.events,
              (Events{"show", "range 3", "pos 1", "pos 2", "pos 3", "complete 1", "hide"}));
    EXPECT_EQ(NamesIn(out.path()), (std::set<std::string>{"exif_Clear.jpg", "text_Clear.png"}));
}
TEST(MetaTagDeleteRun, NoCopyReplacesAListedPictureOrAnotherCopyOfTheRun)
{
    TempDir cardA, cardB, out;
    // The same file name in two folders: both copies would be called IMG_0001_Clear.JPG in the one
    // save folder.
    std::filesystem::copy_file(Fixture("exif.jpg"), cardA.file("IMG_0001.JPG"));
    std::filesystem::copy_file(Fixture("gps.jpg"), cardB.file("IMG_0001.JPG"));
    std::filesystem::copy_file(Fixture("iptc.jpg"), out.file("a_Clear.jpg"));
    std::filesystem::copy_file(Fixture("xmp.jpg"), cardA.file("a.jpg"));
    const std::string listedBefore = OmbrelicTest::ReadBytes(out.file("a_Clear.jpg"));
    // All four pictures are listed under the name "x", so the names of the copies can only come
    // from the file paths.
    ImageListStore store(OmbrelicTest::TestDecoder());
    for (const std::string& path : {cardA.file("IMG_0001.JPG"), cardB.file("IMG_0001.JPG"),
                                    out.file("a_Clear.jpg"), cardA.file("a.jpg")})
        ASSERT_TRUE(store.AddImageFile("x", path)) << path;

    Recorder recorder;
    MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), out.path().string(),
                     recorder.Callbacks(), kNoWaits);
    EXPECT_EQ(recorder.events.back(), "hide");
    EXPECT_EQ(recorder.events[recorder.events.size() - 2], "complete 0");
    // Row by row: the first card's picture takes IMG_0001_Clear.JPG and the second card's the same
    // name with (2). The listed a_Clear.jpg gives a_Clear_Clear.jpg. Then a.jpg would give
    // a_Clear.jpg, which is a listed picture, so it becomes a_Clear(2).jpg. That makes four copies
    // and the listed file.
    EXPECT_EQ(NamesIn(out.path()),
              (std::set<std::string>{"IMG_0001_Clear.JPG", "IMG_0001_Clear(2).JPG", "a_Clear.jpg",
                                     "a_Clear_Clear.jpg", "a_Clear(2).jpg"}));
    // The name alone would be there even if the file had been overwritten, so its bytes are
    // compared.
    EXPECT_EQ(OmbrelicTest::ReadBytes(out.file("a_Clear.jpg")), listedBefore);
}

// The save folder as another run shares it: a copy an earlier run left is replaced, one another
// run writes after this one started is kept and this copy takes the next name; a title too long
// for a copy's name is cut between characters.
TEST(MetaTagDeleteRun, CopiesReplaceOnlyAnEarlierRunsCopyAndFitTheFolder)
{
    TempDir cards, out;
    std::string longTitle = "x";
    for (int i = 0; i < 90; ++i)
        longTitle += "한";
    std::filesystem::copy_file(Fixture("exif.jpg"), cards.file("x.jpg"));
    std::filesystem::copy_file(Fixture("gps.jpg"), cards.file("y.jpg"));
    std::filesystem::copy_file(Fixture("iptc.jpg"), cards.file(longTitle.substr(0, 250) + ".jpg"));
    OmbrelicTest::WriteBytes(out.file("x_Clear.jpg"), "an earlier run's");
    ImageListStore store(OmbrelicTest::TestDecoder());
    for (const char* name : {"x.jpg", "y.jpg"})
        ASSERT_TRUE(store.AddImageFile(name, cards.file(name)));
    ASSERT_TRUE(store.AddImageFile("long", cards.file(longTitle.substr(0, 250) + ".jpg")));

    Recorder recorder;
    MetaTagDeleteCallbacks callbacks = recorder.Callbacks();
    // Another run's copy, written once this run has started.
    callbacks.progress.setRange = [&](int) {
        OmbrelicTest::WriteBytes(out.file("y_Clear.jpg"), "another run's");
    };
    MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), out.path().string(), callbacks,
                     kNoWaits);
    EXPECT_EQ(recorder.events[recorder.events.size() - 2], "complete 0");
    // 1 + 3 * 81 bytes: the most whole characters before "_Clear.jpg".
    const std::string cut = longTitle.substr(0, 1 + 3 * 81) + "_Clear.jpg";
    EXPECT_EQ(NamesIn(out.path()),
              (std::set<std::string>{"x_Clear.jpg", "y_Clear.jpg", "y_Clear(2).jpg", cut}));
    EXPECT_NE(OmbrelicTest::ReadBytes(out.file("x_Clear.jpg")), "an earlier run's");
    EXPECT_EQ(OmbrelicTest::ReadBytes(out.file("y_Clear.jpg")), "another run's");
    EXPECT_TRUE(Ombrelic::LoadImageFile(out.file("y_Clear(2).jpg")));
    EXPECT_TRUE(Ombrelic::LoadImageFile(out.file(cut)));
}

TEST(MetaTagDeleteRun, EachRunCountsFromZeroAgain)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    Fill(store, {"gps.jpg", "plain.jpg"});
    TempDir out;
    // Both runs write to the same folder. The second replaces gps_Clear.jpg instead of making a
    // numbered copy, because names are kept apart only from listed pictures and from copies of the
    // same run. A count carried over from the first run would change the second run's events or
    // its result.
    for (int run = 0; run < 2; ++run) {
        Recorder recorder;
        EXPECT_EQ(MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), out.path().string(),
                                   recorder.Callbacks(), kNoWaits),
                  2);
        EXPECT_EQ(recorder.events, (Events{"show", "range 2", "pos 1", "complete 0", "hide"}))
            << "run " << run;
    }
    EXPECT_EQ(NamesIn(out.path()), std::set<std::string>{"gps_Clear.jpg"});
}

TEST(MetaTagDeleteRun, ListsOfOneOrNoneAndRowsPastTheRecords)
{
    const struct {
        std::vector<const char*> fixtures;
        // The row count is passed to the run separately from the store, so it can be larger than
        // the number of records, as in the last case with 3 rows and one record.
        int nRows;
        Events events;
        std::set<std::string> written;
    } cases[] = {
        {{"exif.jpg"}, 1, {"show", "range 1", "pos 1", "complete 0", "hide"}, {"exif_Clear.jpg"}},
        {{"plain.jpg"}, 1, {"show", "range 1", "complete 0", "hide"}, {}},
        {{}, 0, {"show", "range 0", "complete 0", "hide"}, {}},
        // A row without a record counts but writes nothing (and never the first image again).
        {{"xmp.jpg"}, 3, {"show", "range 3", "pos 1", "complete 0", "hide"}, {"xmp_Clear.jpg"}},
    };
    for (const auto& c : cases) {
        ImageListStore store(OmbrelicTest::TestDecoder());
        for (const char* fixture : c.fixtures)
            ASSERT_TRUE(store.AddImageFile(fixture, Fixture(fixture)));
        TempDir out;
        Recorder recorder;
        EXPECT_EQ(MetaTagDeleteRun(std::stop_token(), store, c.nRows, out.path().string(),
                                   recorder.Callbacks(), kNoWaits),
                  c.nRows);
        EXPECT_EQ(recorder.events, c.events) << c.nRows;
        EXPECT_EQ(NamesIn(out.path()), c.written) << c.nRows;
    }
}

TEST(MetaTagDeleteRun, CopiesThatCannotBeWrittenAreCountedForTheCompletionBox)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    Fill(store, {"exif.jpg", "text.png", "gps.jpg"});
    {
        // The run does not create the save folder. The bar still moves for each of the three rows,
        // since a failed copy is a handled row, and the failures are reported together at the end.
        TempDir dir;
        Recorder recorder;
        // The save folder does not exist, so no file can be written; the run still completes.
        EXPECT_EQ(MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), dir.file("missing"),
                                   recorder.Callbacks(), kNoWaits),
                  3);
        EXPECT_EQ(recorder.events,
                  (Events{"show", "range 3", "pos 1", "pos 2", "pos 3", "complete 3", "hide"}));
        EXPECT_TRUE(NamesIn(dir.path()).empty());
    }
    {
        // One target among good ones is taken by a folder.
        TempDir out;
        // A folder of that name blocks the write. The run counts this as a failure and does not
        // move on to text_Clear(2).png, because the name belongs to neither a listed picture nor
        // another copy of the run.
        std::filesystem::create_directory(out.file("text_Clear.png"));
        Recorder recorder;
        MetaTagDeleteRun(std::stop_token(), store, store.GetCount(), out.path().string(),
                         recorder.Callbacks(), kNoWaits);
        EXPECT_EQ(recorder.events,
                  (Events{"show", "range 3", "pos 1", "pos 2", "pos 3", "complete 1", "hide"}));
        EXPECT_EQ(NamesIn(out.path()),
                  (std::set<std::string>{"exif_Clear.jpg", "gps_Clear.jpg", "text_Clear.png"}));
        EXPECT_TRUE(std::filesystem::is_directory(out.file("text_Clear.png")));
    }
}

TEST(MetaTagDeleteRun, StopBetweenRowsLeavesWholeFilesOnlyAndNoCompletionBox)
{
    ImageListStore store(OmbrelicTest::TestDecoder());
    Fill(store, {"exif.jpg", "plain.png", "text.png"});
    TempDir out;
    std::stop_source stop;
    Recorder recorder;
    MetaTagDeleteCallbacks callbacks = recorder.Callbacks();
    // Only this callback is replaced; the others still write to the same Recorder. Asking for the
    // stop from inside the run makes it land at the same point every time: row 1 is written and
    // counted, the later rows are not reached, and the result is 1 instead of 3. The dialog is
    // still hidden.
    callbacks.progress.setPos = [&](int n) {
        recorder.Note("pos " + std::to_string(n));
        stop.request_stop(); // as a closing page does, right after the first file
    };
    EXPECT_EQ(MetaTagDeleteRun(stop.get_token(), store, store.GetCount(), out.path().string(),
                               callbacks, kNoWaits),
              1);
    EXPECT_EQ(recorder.events, (Events{"show", "range 3", "pos 1", "hide"}));
    EXPECT_EQ(NamesIn(out.path()), std::set<std::string>{"exif_Clear.jpg"});
    EXPECT_TRUE(Ombrelic::LoadImageFile(out.file("exif_Clear.jpg")));
}

TEST(MetaTagDeleteRun, StopEndsAWaitAtOnce)
{
    // The waits are far longer than any test may take: the run returns only because the stop
    // cuts them short. The stop comes from another thread, as from a page that is closing.
    const struct {
        MetaTagDeleteWaits waits;
        Events events;
        std::set<std::string> written;
    } cases[] = {
        {{24h, 0ms}, {"show", "hide"}, {}},
        {{0ms, 24h}, {"show", "range 2", "pos 1", "hide"}, {"exif_Clear.jpg"}},
    };
    for (const auto& c : cases) {
        ImageListStore store(OmbrelicTest::TestDecoder());
        Fill(store, {"exif.jpg", "text.png"});
        TempDir out;
        Recorder recorder;
        // Tells the test that the run has come to the point just before its long wait. A promise
        // can be set only once, which holds here: the dialog is shown once, and the day-long wait
        // follows the first bar move.
        std::promise<void> waiting;
        MetaTagDeleteCallbacks callbacks = recorder.Callbacks();
        // Chooses the callback that comes right before the long wait of this case: showing the
        // dialog for the first wait, moving the bar for the second.
        const bool stopInFirstWait = c.waits.initial > 0ms;
        callbacks.progress.show = [&] {
            recorder.Note("show");
            if (stopInFirstWait)
                waiting.set_value();
        };
        callbacks.progress.setPos = [&](int n) {
            recorder.Note("pos " + std::to_string(n));
            if (!stopInFirstWait)
                waiting.set_value();
        };
        // std::jthread passes its own stop token to the lambda, so request_stop below reaches the
        // run. The worker is declared last and so is destroyed first, which keeps the store, the
        // recorder and the callbacks alive for as long as it runs.
        std::jthread worker([&](std::stop_token stop) {
            MetaTagDeleteRun(stop, store, store.GetCount(), out.path().string(), callbacks,
                             c.waits);
        });
        // Without this the stop could arrive before the run has shown the dialog or written its
        // first copy, and the expected events would depend on timing. A stop that comes just
        // before the wait begins must end it as well.
        waiting.get_future().wait();
        worker.request_stop();
        // The events and the folder may be read only after the run has ended.
        worker.join();
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(NamesIn(out.path()), c.written);
    }
}
