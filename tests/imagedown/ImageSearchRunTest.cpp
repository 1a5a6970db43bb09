/*
 * Feeds ImageSearchRun hand-built JSON answers, lets it fetch previews from servers started by the
 * test, and checks what it reports through its callbacks. HitJson and Answer build the input; a
 * Recorder turns each callback into a line of text and keeps the records and tiles, so one
 * comparison with FilledEvents checks both content and order. Pixels are then checked with
 * ExpectTile. The tests cover failing previews, unreadable answers, parallel fetching and stop
 * requests. A Recorder serves one run only, because its lists are not emptied between runs.
 */
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "RawHttpServer.h"
#include "SearchTestSupport.h"
#include "imagedown/ImageSearchRun.h"
#include "imagedown/PreviewBuffer.h"

using Ombrelic::_IMAGEDOWN;
using Ombrelic::FreeImageBitmap;
using Ombrelic::ImageSearchCallbacks;
using Ombrelic::ImageSearchOptions;
using Ombrelic::ImageSearchOutcome;
using Ombrelic::ImageSearchRun;
using OmbrelicTest::HttpsTestSetup;
using OmbrelicTest::LocalHttpServer;
using OmbrelicTest::PixelAt;
using OmbrelicTest::SameColour;

namespace
{

// The values stand in blue, green, red, reserved order, so {0, 0, 255, 0} is red and {255, 0, 0,
// 0} is blue.
constexpr RGBQUAD kWhite{255, 255, 255, 0};
constexpr RGBQUAD kRed{0, 0, 255, 0};
constexpr RGBQUAD kGreen{0, 255, 0, 0};
constexpr RGBQUAD kBlue{255, 0, 0, 0};

// Options for a run that does not pause between its steps. Pass 1 to make the fetches strictly one
// after another.
ImageSearchOptions NoWaits(int concurrent = 6)
{
    ImageSearchOptions options;
    // All three waits are zero, so a test spends its time on fetching and decoding. The last test
    // puts a long afterClear back to have something to interrupt.
    options.waits = {std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                     std::chrono::milliseconds(0)};
    options.nConcurrentFetches = concurrent;
    return options;
}

std::string HitJson(int id, const std::string& previewUrl)
{
    return R"({"id":)" + std::to_string(id) + R"(,"previewURL":")" + previewUrl +
           R"(","webformatURL":"https://cdn/)" + std::to_string(id) +
           R"(_640.jpg","largeImageURL":"https://cdn/)" + std::to_string(id) +
           R"(_1280.png","imageWidth":640,"imageHeight":427,"imageSize":2457600})";
}

// Elements are raw JSON text joined by commas, which lets a test slip in a number or a null among
// the hits. The total is given separately and need not match the number of elements.
std::string Answer(int total, const std::vector<std::string>& elements)
{
    std::string text = R"({"total":)" + std::to_string(total) + R"(,"totalHits":500,"hits":[)";
    for (std::size_t i = 0; i < elements.size(); ++i)
        text += (i > 0 ? "," : "") + elements[i];
    return text + "]}";
}

// What a page would see of a run, in order, and the tiles and records it was handed.
struct Recorder {
    // One line of text per callback, in call order, including the progress calls.
    std::vector<std::string> events;
    std::vector<_IMAGEDOWN> records;
    std::vector<FreeImageBitmap> tiles;
    // Called after the record and tile of hit k are stored, so a test can act in the middle of a
    // run. Left empty, it is skipped.
    std::function<void(std::int32_t)> onHit;

    // The callbacks hold a pointer to this Recorder, so it must stay in place and alive for as
    // long as the run may call them.
    ImageSearchCallbacks Callbacks()
    {
        ImageSearchCallbacks callbacks;
        callbacks.unreadable = [this] { events.push_back("unreadable"); };
        callbacks.clear = [this] { events.push_back("clear"); };
        callbacks.start = [this](std::int32_t n, std::int32_t total) {
            events.push_back("start " + std::to_string(n) + " " + std::to_string(total));
        };
        callbacks.progress.show = [this] { events.push_back("show"); };
        callbacks.progress.setRange = [this](std::int32_t max) {
            events.push_back("range " + std::to_string(max));
        };
        callbacks.hit = [this](std::int32_t k, const _IMAGEDOWN& record, FreeImageBitmap tile) {
            events.push_back("hit " + std::to_string(k));
            // The page appends: record k must arrive as the k-th.
            EXPECT_EQ(static_cast<std::size_t>(k), records.size());
            records.push_back(record);
            // The tile comes by value; moving it into the list keeps the picture alive after the
            // run for the pixel checks.
            tiles.push_back(std::move(tile));
            if (onHit)
                onHit(k);
        };
        callbacks.progress.setPos = [this](std::int32_t pos) {
            events.push_back("pos " + std::to_string(pos));
        };
        callbacks.finish = [this] { events.push_back("finish"); };
        return callbacks;
    }
};

// The events of a run that got past its start. hitCount goes into start and range, while shown
// sets how many hit and pos pairs follow, so skipped elements and stopped runs can be described
// too. FilledEvents(6, 1000, 5) has "range 6" but ends with "hit 4", "pos 5", "finish".
std::vector<std::string> FilledEvents(int hitCount, int total, int shown)
{
    std::vector<std::string> events = {
        "clear", "start " + std::to_string(hitCount) + " " + std::to_string(total), "show",
        "range " + std::to_string(hitCount)};
    for (int k = 0; k < shown; ++k) {
        events.push_back("hit " + std::to_string(k));
        // The position counts finished hits, hence one more than the zero-based index reported
        // just before it.
        events.push_back("pos " + std::to_string(k + 1));
    }
    events.push_back("finish");
    return events;
}

// The middle of a 140 x 140 tile, which a centred picture covers whether it is landscape or
// portrait.
RGBQUAD Centre(const FreeImageBitmap& tile)
{
    return PixelAt(tile.get(), 70, 70);
}

// The tile is 140 x 140 with its grey frame and the given colour in the middle.
void ExpectTile(const FreeImageBitmap& tile, RGBQUAD colour, const std::string& what)
{
    // Ends only this helper when the tile is null, before its pixels are read; the calling test
    // goes on to its next check.
    ASSERT_TRUE(tile) << what;
    EXPECT_EQ(FreeImage_GetWidth(tile.get()), 140u) << what;
    EXPECT_TRUE(SameColour(PixelAt(tile.get(), 0, 0), {192, 192, 192, 0})) << what;
    EXPECT_TRUE(SameColour(Centre(tile), colour)) << what;
}

} // namespace

// Six elements give five tiles: the bare 5 is passed over, while null still yields a record with
// id 0. The ids are therefore 10, 11, 12, 0, 14, and the skipped element leaves no gap in the hit
// numbers.
TEST(ImageSearchRun, FillsThePageInAnswerOrderWithEachRecordsOwnPreview)
{
    HttpsTestSetup setup;
    const std::map<std::string, std::string> previews = {
        {"/0.png", OmbrelicTest::EncodedPicture(FIF_PNG, 150, 100, kRed)},
        {"/1.jpg", OmbrelicTest::EncodedPicture(FIF_JPEG, 100, 150, kGreen)},
        {"/2.png", OmbrelicTest::EncodedPicture(FIF_PNG, 150, 150, kBlue)},
    };
    LocalHttpServer server(
        [&](const httplib::Request& request, httplib::Response& response) {
            // The first preview comes last, so the fetches end out of order.
            if (request.path == "/0.png")
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // The JPEG is sent as image/png as well and must still come out green, so the declared
            // content type may not decide the decoding.
            const auto found = previews.find(request.path);
            if (found == previews.end())
                response.status = 404;
            else
                response.set_content(found->second, "image/png");
        },
        setup.certificate);
    // Besides three full hits there is a number, a null and an object without a previewURL. The
    // last two have nothing to fetch and are expected as white tiles.
    const std::string answer =
        Answer(1000, {HitJson(10, server.url("/0.png")), HitJson(11, server.url("/1.jpg")), "5",
                      HitJson(12, server.url("/2.png")), "null", R"({"id":14})"});

    // With six at a time the delayed first preview ends after the others; with one at a time
    // nothing overlaps. Both runs must report the same events in the same order.
    for (const int concurrent : {6, 1}) {
        Recorder recorder;
        const ImageSearchOutcome outcome =
            ImageSearchRun({}, answer, setup.settings, OmbrelicTest::InProcessPreviewDecoder(),
                           recorder.Callbacks(), NoWaits(concurrent));
        const std::string what = std::to_string(concurrent) + " at a time";
        EXPECT_TRUE(outcome.readable);
        EXPECT_FALSE(outcome.stopped);
        // Counts the hits handed to the page, not the six elements that start and range announce.
        EXPECT_EQ(outcome.nShown, 5);
        EXPECT_EQ(recorder.events, FilledEvents(6, 1000, 5)) << what;
        // Guards the indexing below: with fewer records the test ends here instead of reading past
        // the list.
        ASSERT_EQ(recorder.records.size(), 5u);
        const int ids[] = {10, 11, 12, 0, 14};
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_EQ(recorder.records[k].nId, ids[k]) << what << " record " << k;
        EXPECT_EQ(recorder.records[1].strWebformatURL, "https://cdn/11_640.jpg");
        EXPECT_EQ(recorder.records[1].strLargeImageURL, "https://cdn/11_1280.png");
        EXPECT_EQ(recorder.records[1].nImageSize, 2457600);
        ExpectTile(recorder.tiles[0], kRed, what + " tile 0");
        ExpectTile(recorder.tiles[1], kGreen, what + " tile 1");
        ExpectTile(recorder.tiles[2], kBlue, what + " tile 2");
        ExpectTile(recorder.tiles[3], kWhite, what + " tile 3 (null hit)");
        ExpectTile(recorder.tiles[4], kWhite, what + " tile 4 (no previewURL)");
        // Landscape 150 x 100 sits at y 23 .. 115.
        EXPECT_TRUE(SameColour(PixelAt(recorder.tiles[0].get(), 70, 22), kWhite));
        // Row 22 is still white and row 23 is the first red one, so a picture placed a single row
        // off fails.
        EXPECT_TRUE(SameColour(PixelAt(recorder.tiles[0].get(), 70, 23), kRed));
    }
}

// One run holds every case, so a preview that fails must also leave the hits around it untouched.
// The record has to arrive complete in each case, since it does not depend on the picture.
TEST(ImageSearchRun, APreviewThatCannotBeShownLeavesAWhiteTileAndTheRecordUsable)
{
    HttpsTestSetup setup;
    const std::string png = OmbrelicTest::EncodedPicture(FIF_PNG, 150, 100, kRed);
    LocalHttpServer server(
        [&](const httplib::Request& request, httplib::Response& response) {
            // The path excludes the query string, so a request for /query?w=150 matches "/query".
            // For /cut.png the full length is passed with only 40 bytes of body, and for /huge.png
            // a length one byte above kMaxBytes with no body, which spares the test building 20
            // MB.
            const std::string& path = request.path;
            if (path == "/ok.png" || path == "/query")
                response.set_content(png, "image/png");
            else if (path == "/missing.png")
                response.status = 404;
            else if (path == "/no-length.png")
                OmbrelicTest::SendWithoutLength(response, png, true);
            else if (path == "/undecodable.png")
                response.set_content("this is no picture", "image/png");
            else if (path == "/named-jpeg.jpg")
                response.set_content(png, "image/jpeg");
            else if (path == "/cut.png")
                OmbrelicTest::SendCutBody(response, png.size(), png.substr(0, 40));
            else if (path == "/huge.png")
                OmbrelicTest::SendCutBody(response, Ombrelic::PreviewBuffer::kMaxBytes + 1, "");
        },
        setup.certificate);
    // The expected centre colour doubles as the verdict: red means the preview was shown, white
    // that the tile stayed empty.
    struct Case {
        const char* what;
        std::string url;
        RGBQUAD centre;
    };
    const Case cases[] = {
        {"whole preview", server.url("/ok.png"), kRed},
        {"no extension: the decoder tells the format", server.url("/query?w=150"), kRed},
        {"missing", server.url("/missing.png"), kWhite},
        {"no length", server.url("/no-length.png"), kWhite},
        {"undecodable", server.url("/undecodable.png"), kWhite},
        {"PNG bytes where the address names a JPEG", server.url("/named-jpeg.jpg"), kWhite},
        {"cut short", server.url("/cut.png"), kWhite},
        {"larger than 20 MB", server.url("/huge.png"), kWhite},
        {"not http", "file:///etc/hostname", kWhite},
    };
    std::vector<std::string> elements;
    // The id is derived from the case's index, so tile and record k can be traced to their case:
    // the third case, "missing", becomes id 102.
    for (std::size_t k = 0; k < std::size(cases); ++k)
        elements.push_back(HitJson(static_cast<int>(100 + k), cases[k].url));
    Recorder recorder;
    ImageSearchRun({}, Answer(10, elements), setup.settings,
                   OmbrelicTest::InProcessPreviewDecoder(), recorder.Callbacks(), NoWaits());
    const int n = static_cast<int>(std::size(cases));
    // All nine hits are reported although only the first two show a picture. The total of 10
    // differs from the 9 elements on purpose, so swapped arguments to start would be noticed.
    EXPECT_EQ(recorder.events, FilledEvents(n, 10, n));
    ASSERT_EQ(recorder.tiles.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        ExpectTile(recorder.tiles[k], cases[k].centre, cases[k].what);
        EXPECT_EQ(recorder.records[k].nId, static_cast<int>(100 + k)) << cases[k].what;
        EXPECT_EQ(recorder.records[k].nImageWidth, 640) << cases[k].what;
    }
}

// The preview server takes the request and never answers, so only the time-out can end the fetch.
TEST(ImageSearchRun, APreviewServerSilentPastTheTimeOutLeavesAWhiteTile)
{
    HttpsTestSetup setup(1);
    OmbrelicTest::RawHttpServer silent("", OmbrelicTest::RawHttpServer::Behaviour::Ignore);
    Recorder recorder;
    const ImageSearchOutcome outcome =
        ImageSearchRun({}, Answer(1, {HitJson(5, silent.url("/p.png"))}), setup.settings,
                       OmbrelicTest::InProcessPreviewDecoder(), recorder.Callbacks(), NoWaits());
    // Running out of time is a failed preview and not a stop: the hit is still shown, and the
    // event list is that of a full run.
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(recorder.events, FilledEvents(1, 1, 1));
    ASSERT_EQ(recorder.tiles.size(), 1u);
    ExpectTile(recorder.tiles[0], kWhite, "silent server");
    EXPECT_EQ(recorder.records[0].nId, 5);
}

// An exception from the decoder must stay inside the run and cost one tile. The second hit shows
// that the run carries on after it.
TEST(ImageSearchRun, ADecoderThatFailsCostsOnlyThePicture)
{
    HttpsTestSetup setup;
    const std::string png = OmbrelicTest::EncodedPicture(FIF_PNG, 10, 10, kRed);
    LocalHttpServer server(OmbrelicTest::FixedAnswer(png, 200, "image/png"), setup.certificate);
    std::vector<FREE_IMAGE_FORMAT> formats;
    // The format list is filled without a lock and compared in order, so this relies on the run
    // decoding one preview at a time in answer order, even while several are being fetched.
    const Ombrelic::PreviewDecoder decoder = [&](std::string_view bytes, FREE_IMAGE_FORMAT format) {
        formats.push_back(format);
        // Throws only for the first hit. Its address ends in .png and names the format, whereas /b
        // has no ending and arrives as FIF_UNKNOWN, to be decoded by its bytes.
        if (format == FIF_PNG)
            throw std::runtime_error("decoder helper gone");
        return OmbrelicTest::InProcessPreviewDecoder()(bytes, format);
    };
    Recorder recorder;
    ImageSearchRun({}, Answer(2, {HitJson(1, server.url("/a.png")), HitJson(2, server.url("/b"))}),
                   setup.settings, decoder, recorder.Callbacks(), NoWaits());
    EXPECT_EQ(recorder.events, FilledEvents(2, 2, 2));
    EXPECT_EQ(formats, (std::vector<FREE_IMAGE_FORMAT>{FIF_PNG, FIF_UNKNOWN}));
    ASSERT_EQ(recorder.tiles.size(), 2u);
    ExpectTile(recorder.tiles[0], kWhite, "decoder threw");
    ExpectTile(recorder.tiles[1], kRed, "decoded");
}

TEST(ImageSearchRun, AnUnreadableAnswerChangesNothing)
{
    HttpsTestSetup setup;
    // Each answer fails in its own way: an HTML page, nothing at all, text that merely opens like
    // an array, valid JSON whose top level is an array, and an object cut off before its hits
    // array closes.
    const char* answers[] = {
        "<html><head><title>502 Bad Gateway</title></head></html>",
        "",
        "[INVALID] API key",
        R"([{"total":1}])",
        R"({"total":100,"hits":[{"id":1})",
    };
    for (const char* answer : answers) {
        Recorder recorder;
        const ImageSearchOutcome outcome =
            ImageSearchRun({}, answer, setup.settings, OmbrelicTest::InProcessPreviewDecoder(),
                           recorder.Callbacks(), NoWaits());
        EXPECT_FALSE(outcome.readable) << answer;
        EXPECT_EQ(outcome.nShown, 0) << answer;
        // There is no "clear" here: the answer has to be judged before the page is touched, so
        // that earlier pictures stay on it.
        EXPECT_EQ(recorder.events, std::vector<std::string>{"unreadable"}) << answer;
    }
}

// Zero hits is a readable answer, unlike the ones above, so the run goes through its normal steps:
// clear, start 0 0, show, range 0, finish.
TEST(ImageSearchRun, AnAnswerWithoutHitsEmptiesThePage)
{
    HttpsTestSetup setup;
    Recorder recorder;
    const ImageSearchOutcome outcome =
        ImageSearchRun({}, R"({"total":0,"totalHits":0,"hits":[]})", setup.settings,
                       OmbrelicTest::InProcessPreviewDecoder(), recorder.Callbacks(), NoWaits());
    EXPECT_TRUE(outcome.readable);
    EXPECT_EQ(recorder.events, FilledEvents(0, 0, 0));
}

TEST(ImageSearchRun, FetchesSixPreviewsAtATimeAndNoMore)
{
    HttpsTestSetup setup;
    const std::string png = OmbrelicTest::EncodedPicture(FIF_PNG, 10, 10, kGreen);
    // Guards the three counters below, which the server's handlers change while requests overlap.
    std::mutex mutex;
    std::condition_variable arrived;
    int arrivals = 0;
    int inFlight = 0;
    int mostInFlight = 0;
    // Each request waits until the other five of its group of six have come in (with a guard
    // so a broken pool fails instead of hanging): this passes only if six run side by side.
    LocalHttpServer server(
        [&](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex);
            // Arrivals 0 to 5 form group 0 and 6 to 11 group 1. Group 0 is released once six
            // requests have come in, group 1 once twelve have.
            const int group = arrivals++ / 6;
            mostInFlight = std::max(mostInFlight, ++inFlight);
            // Every waiting request has to look at the count again. The sixth finds its own
            // condition already true and does not wait.
            arrived.notify_all();
            // Waiting gives up the mutex, without which the other requests of the group could not
            // be counted.
            arrived.wait_for(lock, std::chrono::seconds(20),
                             [&] { return arrivals >= (group + 1) * 6; });
            // Counted down before the answer goes out, so a client that starts its next fetch on
            // receiving this one is not counted twice and the peak stays exact.
            --inFlight;
            response.set_content(png, "image/png");
        },
        setup.certificate);
    std::vector<std::string> elements;
    // Twelve makes two full groups. A number not divisible by six would leave the last group
    // waiting for the full guard time.
    for (int k = 0; k < 12; ++k)
        elements.push_back(HitJson(k, server.url("/" + std::to_string(k) + ".png")));
    Recorder recorder;
    ImageSearchRun({}, Answer(12, elements), setup.settings,
                   OmbrelicTest::InProcessPreviewDecoder(), recorder.Callbacks(), NoWaits());
    ASSERT_EQ(recorder.tiles.size(), 12u);
    for (const FreeImageBitmap& tile : recorder.tiles)
        ExpectTile(tile, kGreen, "tile");
    const std::lock_guard lock(mutex);
    EXPECT_EQ(arrivals, 12);
    EXPECT_EQ(mostInFlight, 6);
}

TEST(ImageSearchRun, AStopRequestEndsTheRunBetweenHits)
{
    HttpsTestSetup setup;
    const std::string png = OmbrelicTest::EncodedPicture(FIF_PNG, 10, 10, kGreen);
    LocalHttpServer server(OmbrelicTest::FixedAnswer(png, 200, "image/png"), setup.certificate);
    std::vector<std::string> elements;
    for (int k = 0; k < 6; ++k)
        elements.push_back(HitJson(k, server.url("/p.png")));
    std::stop_source stop;
    Recorder recorder;
    // Asks for the stop from inside the second hit, on the run's own call path, so the point at
    // which it takes effect is fixed and needs no timing.
    recorder.onHit = [&stop](std::int32_t k) {
        if (k == 1)
            stop.request_stop();
    };
    const ImageSearchOutcome outcome =
        ImageSearchRun(stop.get_token(), Answer(6, elements), setup.settings,
                       OmbrelicTest::InProcessPreviewDecoder(), recorder.Callbacks(), NoWaits());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.nShown, 2);
    // The hit that asked for the stop is still completed with "pos 2". Hits 2 to 5 are dropped,
    // and finish comes all the same, so the page can always close its progress display.
    std::vector<std::string> expected = FilledEvents(6, 6, 2);
    EXPECT_EQ(recorder.events, expected);
}

TEST(ImageSearchRun, AStopRequestEndsTheWaitsAndAFetchFromASilentServer)
{
    HttpsTestSetup setup(600);
    OmbrelicTest::RawHttpServer silent("", OmbrelicTest::RawHttpServer::Behaviour::Ignore);
    struct Case {
        const char* what;
        std::chrono::milliseconds wait;
        std::vector<std::string> events;
    };
    // A stop during the fetch comes after the progress display was set up, so its events are there
    // but no hit. A stop during the first wait comes before start, leaving only clear and finish.
    const Case cases[] = {
        {"during the fetch",
         std::chrono::milliseconds(0),
         {"clear", "start 1 1", "show", "range 1", "finish"}},
        {"during the first wait", std::chrono::minutes(10), {"clear", "finish"}},
    };
    for (const Case& c : cases) {
        std::stop_source stop;
        // Asks from another thread after 300 ms, which gives the run time to enter the fetch or
        // the wait it is meant to be pulled out of.
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop.request_stop();
        });
        ImageSearchOptions options = NoWaits();
        // Ten minutes is far beyond the stopper's delay, so a wait that ignored the stop would
        // show as a hanging test.
        options.waits.afterClear = c.wait;
        Recorder recorder;
        const ImageSearchOutcome outcome = ImageSearchRun(
            stop.get_token(), Answer(1, {HitJson(1, silent.url("/p.png"))}), setup.settings,
            OmbrelicTest::InProcessPreviewDecoder(), recorder.Callbacks(), options);
        // The thread uses this round's stop source by reference, so it must end before that goes
        // out of scope; destroying a thread still joinable would also terminate the program.
        stopper.join();
        EXPECT_TRUE(outcome.stopped) << c.what;
        EXPECT_EQ(outcome.nShown, 0) << c.what;
        EXPECT_EQ(recorder.events, c.events) << c.what;
    }
}
