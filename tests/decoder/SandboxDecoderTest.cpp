/*
 * Checks a decoder that hands pictures to a separate helper process, mostly by setting its results
 * beside those of an in-process decoder given the same fixtures. Requests go through one interface
 * for files, bytes, previews and facts, and a refusal comes back as an empty optional. HelperPid
 * shows what became of the helper: the same pid while it is kept, -1 once it was lost or ended.
 * The options carry hooks, run after a request is sent or a helper is lost, with which tests kill
 * the helper at a chosen moment and see how it ended. Misbehaving helpers are played by a fake
 * program that takes its behaviour from its own file name.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "BombPicture.h"
#include "DecoderTestSupport.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "decoder/InProcessDecoder.h"
#include "decoder/SandboxDecoder.h"
#include "imageio/StrippedFile.h"

using Ombrelic::DecodedImage;
using Ombrelic::InProcessDecoder;
using Ombrelic::SandboxDecoder;
using OmbrelicTest::Fixture;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;
using namespace std::chrono_literals;

namespace
{

} // namespace

TEST(SandboxDecoder, GivesThePicturesTheLoaderGivesWithoutTheirMetadata)
{
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    InProcessDecoder reference;
    for (const char* name : {"exif.jpg", "gps.jpg", "xmp.jpg", "iptc.jpg", "comment.jpg",
                             "plain.jpg", "plain.png", "text.png", "palette.png"}) {
        SCOPED_TRACE(name);
        const std::optional<DecodedImage> expected = reference.DecodeFile(Fixture(name));
        const std::optional<DecodedImage> got = sandbox.DecodeFile(Fixture(name));
        // Both results are dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(expected && got);
        EXPECT_TRUE(OmbrelicTest::SamePixels(got->bitmap.get(), expected->bitmap.get()));
        EXPECT_EQ(got->bMetaTag, expected->bMetaTag);
        EXPECT_EQ(got->exifRows, expected->exifRows);
        // The mark and the rows travel beside the bitmap, not in it. That is why the two checks
        // above can find them intact while the bitmap itself carries no tag in any metadata model.
        EXPECT_EQ(OmbrelicTest::TagCountInAllModels(got->bitmap.get()), 0u);
    }
    // The camera picture's rows are really there.
    const std::optional<DecodedImage> exif = sandbox.DecodeFile(Fixture("exif.jpg"));
    ASSERT_TRUE(exif);
    EXPECT_EQ(exif->bMetaTag, 1);
    // The loop would also pass if both decoders lost the rows, since two empty lists are equal.
    // Looking up one known row rules that out.
    EXPECT_NE(std::find(exif->exifRows.begin(), exif->exifRows.end(),
                        Ombrelic::MetaTagRow{"Make", "Ombrelic"}),
              exif->exifRows.end());
}

TEST(SandboxDecoder, RefusesWhatTheLoaderRefusesAndKeepsItsHelper)
{
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    // A picture that decodes comes first, so that a helper is running and its pid can be held
    // against the one seen after the refusals.
    ASSERT_TRUE(sandbox.DecodeFile(Fixture("plain.jpg")));
    const pid_t helper = sandbox.HelperPid();
    ASSERT_GT(helper, 0);
    for (const char* name : {"empty.jpg", "notimage.jpg", "truncated.jpg", "truncated.png",
                             "huge.png", "huge.bmp", "huge.jpg", "absent.jpg"})
        EXPECT_FALSE(sandbox.DecodeFile(Fixture(name))) << name;
    EXPECT_FALSE(sandbox.DecodeBytes(""));
    EXPECT_FALSE(sandbox.DecodeBytes("not a picture"));
    // Eight files and two byte strings were refused by now. The same pid means that a refusal is
    // an ordinary answer and does not cost the helper its life.
    EXPECT_EQ(sandbox.HelperPid(), helper);

    // Folders and pipes are refused before the helper sees them.
    TempDir dir;
    const std::string pipe = dir.file("pipe.jpg");
    // Nobody ever opens this pipe for writing, so a plain blocking open for reading would wait for
    // ever. The refusal has to come from looking at the kind of file, not from trying to read it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(sandbox.DecodeFile(pipe));
    EXPECT_FALSE(sandbox.DecodeFile(dir.path().string()));
}

// Listing reads only the mark and the rows (a JPEG without its pixels): they are exactly those of
// the whole decode, through the helper and in process, and what the decode refuses is refused.
TEST(SandboxDecoder, FactsAreThoseOfTheWholeDecodeAndRefusalsAgree)
{
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    InProcessDecoder reference;
    for (const char* name :
         {"exif.jpg", "gps.jpg", "xmp.jpg", "iptc.jpg", "comment.jpg", "plain.jpg", "plain.png",
          "text.png", "palette.png", "empty.jpg", "notimage.jpg", "truncated.jpg", "truncated.png",
          "huge.png", "huge.bmp", "huge.jpg", "plain.pcx", "absent.jpg"}) {
        SCOPED_TRACE(name);
        const std::optional<DecodedImage> decoded = reference.DecodeFile(Fixture(name));
        // The casts give both pointers the one element type that an initializer list needs. The
        // same checks then run through the common interface for either decoder.
        for (Ombrelic::ImageDecoder* decoder : {static_cast<Ombrelic::ImageDecoder*>(&sandbox),
                                                static_cast<Ombrelic::ImageDecoder*>(&reference)}) {
            const std::optional<Ombrelic::PictureFacts> facts =
                decoder->DescribeFile(Fixture(name));
            // Both have a value or neither has. Past the continue below, facts can therefore be
            // dereferenced as freely as decoded.
            ASSERT_EQ(facts.has_value(), decoded.has_value());
            if (!decoded)
                continue;
            EXPECT_EQ(facts->bMetaTag, decoded->bMetaTag);
            EXPECT_EQ(facts->exifRows, decoded->exifRows);
        }
    }
    const std::optional<Ombrelic::PictureFacts> exif = sandbox.DescribeFile(Fixture("exif.jpg"));
    ASSERT_TRUE(exif);
    EXPECT_EQ(exif->bMetaTag, 1);
    // Two empty lists would satisfy the loop above, so a picture known to have rows must show some
    // here.
    EXPECT_FALSE(exif->exifRows.empty());
}

TEST(SandboxDecoder, DecodesBytesFromMemory)
{
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    const std::optional<DecodedImage> image =
        sandbox.DecodeBytes(ReadBytes(Fixture("palette.png")));
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetWidth(image->bitmap.get()), 64u);
    // Eight bits per pixel means that the picture came back still using its palette and was not
    // widened to 24 bits on the way.
    EXPECT_EQ(FreeImage_GetBPP(image->bitmap.get()), 8u);
}

TEST(SandboxDecoder, HostileExifCostsAtMostThatPicture)
{
    // Each of these has crashed FreeImage's metadata code; in the helper they are refused, or
    // decoded with whatever rows it could read, and the pictures around them still load.
    TempDir dir;
    const std::string ifd = dir.file("ifd0-count.jpg");
    const std::string rational = dir.file("rational-count.jpg");
    WriteBytes(ifd, DecoderTest::JpegWithIfd0Count(0x4D00));
    WriteBytes(rational, DecoderTest::JpegWithRationalCount(0));
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    // The second round meets the decoder as the hostile pictures of the first left it: plain.jpg
    // then follows directly on the rational-count file. A helper that died must have been replaced
    // by that time.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(sandbox.DecodeFile(Fixture("plain.jpg")));
        const std::optional<DecodedImage> first = sandbox.DecodeFile(ifd);
        EXPECT_TRUE(sandbox.DecodeFile(Fixture("exif.jpg")));
        const std::optional<DecodedImage> second = sandbox.DecodeFile(rational);
        EXPECT_TRUE(sandbox.DecodeFile(Fixture("text.png")));
        // Pointers let the loop visit both results without copying them. The inner test then asks
        // whether that optional holds a picture, as a refusal is allowed too.
        for (const auto* image : {&first, &second}) {
            if (*image) {
                EXPECT_EQ(OmbrelicTest::TagCountInAllModels((*image)->bitmap.get()), 0u);
            }
        }
    }
}

TEST(SandboxDecoder, HelperKilledDuringADecodeIsReplacedForTheNextPicture)
{
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    bool killNext = true;
    options.afterRequestSent = [&killNext](pid_t helper) {
        // The exchange returns the old value and leaves false behind, so the first request alone
        // kills its helper. The replacement that serves exif.jpg further down is spared.
        if (std::exchange(killNext, false))
            DecoderTest::KillProcess(helper);
    };
    // The hooks hold references to killNext and lost. Both are declared before the decoder and so
    // outlive it, which matters if a hook runs while the decoder is being destroyed.
    std::vector<int> lost;
    options.afterHelperLost = [&lost](int status) { lost.push_back(status); };
    // A picture large enough that the helper is still decoding it when the kill lands: a tiny
    // one could be answered before, on a busy machine.
    TempDir dir;
    const std::string large = dir.file("large.jpg");
    {
        // At 24 bits this is 3000 x 2000 x 3 = 18,000,000 bytes of pixels. The block frees them
        // again before the decode starts.
        const Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(3000, 2000, 24));
        ASSERT_TRUE(bitmap);
        for (unsigned y = 0; y < 2000; ++y) {
            BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
            for (unsigned x = 0; x < 3000 * 3; ++x)
                line[x] = static_cast<BYTE>((x * 7919u + y * 104729u) >> 3);
        }
        WriteBytes(large, DecoderTest::Encode(bitmap.get(), FIF_JPEG, JPEG_QUALITYSUPERB));
    }
    SandboxDecoder sandbox(options);
    // The picture in the helper's hands is lost with it and is not tried again with a new one.
    EXPECT_FALSE(sandbox.DecodeFile(large));
    // No replacement is started yet. That waits for the next request, which is why the pid is
    // above 0 again only after exif.jpg.
    EXPECT_EQ(sandbox.HelperPid(), -1);
    EXPECT_TRUE(sandbox.DecodeFile(Fixture("exif.jpg")));
    EXPECT_GT(sandbox.HelperPid(), 0);
    // The lost helper is reported once, with how it ended; the healthy one is not.
    ASSERT_EQ(lost.size(), 1u);
    // The hook receives a status in the form waitpid gives, so the usual macros take it apart.
    EXPECT_TRUE(WIFSIGNALED(lost[0]) && WTERMSIG(lost[0]) == SIGKILL);
}

TEST(SandboxDecoder, HelperThatDiedWhileIdleIsReplacedWithoutLosingThePicture)
{
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    ASSERT_TRUE(sandbox.DecodeFile(Fixture("plain.png")));
    const pid_t first = sandbox.HelperPid();
    DecoderTest::KillProcess(first);
    // Reaped by the decoder only; wait until the kernel has ended it.
    for (int i = 0; i < 500 && kill(first, 0) == 0; ++i) {
        // Zeroed on each turn because waitid with WNOHANG also returns 0 when the child has not
        // ended yet. A si_pid that is still 0 tells that case apart.
        siginfo_t info{};
        // WNOWAIT looks at the ended child without reaping it. Without that flag the test would
        // take the exit status that the decoder itself has to collect.
        if (waitid(P_PID, static_cast<id_t>(first), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == first)
            break;
        std::this_thread::sleep_for(10ms);
    }
    // Unlike a helper killed in the middle of a decode, one that died between requests costs
    // nothing: the same call gets its picture from a new helper.
    EXPECT_TRUE(sandbox.DecodeFile(Fixture("plain.png")));
    EXPECT_NE(sandbox.HelperPid(), first);
}

TEST(SandboxDecoder, SilentHelperIsEndedAfterTheTimeOut)
{
    TempDir dir;
    SandboxDecoder::Options options;
    // The fake reads its mode from the last part of its path. As "silent" it reports ready, takes
    // the request and then pauses without answering, so the time-out alone can end the wait.
    options.helperPath = DecoderTest::FakeHelper(dir, "silent");
    options.timeout = 300ms;
    pid_t helper = -1;
    // The pid is caught while the request is under way, because HelperPid gives -1 once the helper
    // has been ended.
    options.afterRequestSent = [&helper](pid_t pid) { helper = pid; };
    SandboxDecoder sandbox(options);
    EXPECT_FALSE(sandbox.DecodeFile(Fixture("plain.jpg")));
    // Shows that the request did reach a helper. Otherwise helper would still be -1 and the check
    // below would say nothing about a real process.
    ASSERT_GT(helper, 0);
    // Killed: the process is gone.
    EXPECT_TRUE(DecoderTest::Gone(helper));
    EXPECT_EQ(sandbox.HelperPid(), -1);
}

TEST(SandboxDecoder, MissingHelperRefusesEveryPicture)
{
    SandboxDecoder::Options options;
    options.helperPath = "/nonexistent/ombrelic-decoder";
    SandboxDecoder sandbox(options);
    // A helper that cannot be started gives an empty result like any refusal. The second request,
    // from memory, shows that the decoder still answers after the first failure.
    EXPECT_FALSE(sandbox.DecodeFile(Fixture("plain.jpg")));
    EXPECT_FALSE(sandbox.DecodeBytes(ReadBytes(Fixture("plain.png"))));
}

TEST(SandboxDecoder, ThreadsTakeTurns)
{
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    const std::string bytes = ReadBytes(Fixture("text.png"));
    std::vector<std::thread> threads;
    std::atomic<int> decoded{0};
    for (int t = 0; t < 4; ++t) {
        // The threads borrow the decoder, the bytes and the counter by reference, so they must be
        // joined before these locals go. They merely count, and the main thread does the checking.
        threads.emplace_back([&] {
            for (int i = 0; i < 3; ++i) {
                if (sandbox.DecodeBytes(bytes))
                    ++decoded;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with three decodes each give 12. A smaller number would mean that requests from
    // different threads got in each other's way.
    EXPECT_EQ(decoded, 12);
}

TEST(SandboxDecoder, ManyFilesComeBackInTheirOrderWhateverBecomesOfEach)
{
    TempDir dir;
    const std::string hostile = dir.file("ifd0-count.jpg");
    WriteBytes(hostile, DecoderTest::JpegWithIfd0Count(0x4D00));
    const std::vector<std::string> paths = {Fixture("exif.jpg"),     Fixture("absent.jpg"),
                                            Fixture("plain.png"),    hostile,
                                            Fixture("notimage.jpg"), Fixture("text.png"),
                                            dir.path().string(),     Fixture("palette.png"),
                                            Fixture("gps.jpg")};
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    Ombrelic::InProcessDecoder reference;
    std::vector<std::size_t> order;
    sandbox.DecodeFiles(paths, [&](std::size_t i, std::optional<DecodedImage> image) {
        order.push_back(i);
        // Leaving here also keeps the hostile file away from the in-process reference, where a
        // crash would end the whole test program and not just a helper.
        if (paths[i] == hostile)
            return; // refused, or decoded without harm: either way the rest goes on
        const std::optional<DecodedImage> expected = reference.DecodeFile(paths[i]);
        // Inside a lambda ASSERT leaves just this call. The remaining files are still handed over,
        // and the order check at the end still runs.
        ASSERT_EQ(image.has_value(), expected.has_value()) << paths[i];
        if (image) {
            EXPECT_TRUE(OmbrelicTest::SamePixels(image->bitmap.get(), expected->bitmap.get()));
        }
    });
    // One call per path, in the order of the paths, including those for the absent file and the
    // folder, which have no picture to give.
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SandboxDecoder, HelperLostInTheMiddleOfManyFilesCostsOnlyItsPicture)
{
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    int handedOver = 0;
    options.afterRequestSent = [&handedOver](pid_t helper) {
        // The third request finds the helper with the second picture still in its hands.
        if (++handedOver == 3)
            DecoderTest::KillProcess(helper);
    };
    SandboxDecoder sandbox(options);
    const std::vector<std::string> paths(5, Fixture("plain.png"));
    std::vector<bool> decoded;
    sandbox.DecodeFiles(paths, [&](std::size_t, std::optional<DecodedImage> image) {
        decoded.push_back(image.has_value());
    });
    ASSERT_EQ(decoded.size(), 5u);
    // Exactly one of the five is missing. Which one is left open, apart from the first and the
    // last, which must both have arrived.
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), false), 1);
    EXPECT_TRUE(decoded.front());
    EXPECT_TRUE(decoded.back());
}

TEST(SandboxDecoder, AnswersThatDoNotFitAreRefusedAndTheHelperIsEnded)
{
    TempDir dir;
    // The honest answer is 4 x 4 at 24 bits with a pitch of 12, or 48 bytes. The others break one
    // thing each: a pitch of 8 where a line needs 12, an 8-bit picture with 16 palette colours, a
    // height of 1000 over the same 48 bytes, and a memory file without the seal that stops it from
    // shrinking while it is being read.
    const struct {
        const char* mode;
        bool decoded;
    } cases[] = {{"honest", true},
                 {"lying-pitch", false},
                 {"lying-palette", false},
                 {"lying-size", false},
                 {"unsealed", false}};
    for (const auto& c : cases) {
        SandboxDecoder::Options options;
        options.helperPath = DecoderTest::FakeHelper(dir, c.mode);
        SandboxDecoder sandbox(options);
        const std::optional<DecodedImage> image = sandbox.DecodeFile(Fixture("plain.png"));
        EXPECT_EQ(image.has_value(), c.decoded) << c.mode;
        // A helper that lied is not asked again.
        EXPECT_EQ(sandbox.HelperPid() > 0, c.decoded) << c.mode;
        if (image) {
            // Four is the width the fake puts into its answers, whatever file it is given.
            EXPECT_EQ(FreeImage_GetWidth(image->bitmap.get()), 4u);
        }
    }
}

// A JPEG of more scans than the decoder takes is refused by every request before any decoding,
// from a file and from memory, while one at the bound decodes: each scan more costs a pass over
// the whole picture.
TEST(SandboxDecoder, AJpegOfTooManyScansIsRefusedByEveryRequest)
{
    // The markers in the picture with one repeat. The cases below count on each further repeat
    // adding one scan: if base were 10 and the bound 100, 91 repeats would give 10 + 90 = 100
    // scans and 92 would give 101.
    const unsigned base = OmbrelicTest::CountScanMarkers(OmbrelicTest::ScanBombJpeg(64, 64, 1));
    const struct {
        const char* name;
        unsigned repeats;
        bool bDecoded;
    } cases[] = {
        {"at the bound", Ombrelic::kMaxJpegScans - base + 1, true},
        {"one past the bound", Ombrelic::kMaxJpegScans - base + 2, false},
        {"bomb", 20000, false},
    };
    TempDir dir;
    SandboxDecoder sandbox(OmbrelicTest::HelperOptions());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = OmbrelicTest::ScanBombJpeg(64, 64, c.repeats);
        const std::string path = dir.file(std::string(c.name) + ".jpg");
        WriteBytes(path, bytes);
        // The same bytes go through all six requests, so a request that skipped the scan count
        // would stand out against its neighbours.
        EXPECT_EQ(sandbox.DecodeFile(path).has_value(), c.bDecoded);
        EXPECT_EQ(sandbox.DecodeBytes(bytes).has_value(), c.bDecoded);
        EXPECT_EQ(sandbox.DecodePreview(bytes, 32).has_value(), c.bDecoded);
        EXPECT_EQ(sandbox.DecodeFilePreview(path, 32).has_value(), c.bDecoded);
        EXPECT_EQ(sandbox.DescribeFile(path).has_value(), c.bDecoded);
        EXPECT_EQ(sandbox.CopyWithoutMetadata(path).has_value(), c.bDecoded);
    }
}
