#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "DecoderTestSupport.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "decoder/SandboxDecoder.h"

using namespace std::chrono_literals;
using Ombrelic::SandboxDecoder;
using OmbrelicTest::Fixture;
using OmbrelicTest::TempDir;

namespace
{

// A picture large enough that the helper is still decoding it when a kill lands.
std::string LargeJpeg(const TempDir& dir)
{
    const std::string path = dir.file("large.jpg");
    const Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(3000, 2000, 24));
    for (unsigned y = 0; bitmap && y < 2000; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        for (unsigned x = 0; x < 3000 * 3; ++x)
            line[x] = static_cast<BYTE>((x * 7919u + y * 104729u) >> 3);
    }
    OmbrelicTest::WriteBytes(path, DecoderTest::Encode(bitmap.get(), FIF_JPEG, JPEG_QUALITYSUPERB));
    return path;
}

} // namespace

// Each way the decoder can fail a picture that is not the picture's fault has its own cause; a
// file the helper refuses, and one it takes, have none.
TEST(SandboxDecoderRefusal, EachCauseHasItsOwnText)
{
    const struct {
        const char* what;
        // Sets up the options of the decoder (the temporary folder holds any fake helper).
        std::function<void(SandboxDecoder::Options&, const TempDir&)> setUp;
        std::string file; // empty: a large picture
        bool bDecoded;
        std::string cause;
    } cases[] = {
        {"killed helper",
         [](SandboxDecoder::Options& options, const TempDir&) {
             // Only the first request: the next picture is decoded by a new helper.
             options.afterRequestSent = [bKill = true](pid_t helper) mutable {
                 if (std::exchange(bKill, false))
                     DecoderTest::KillProcess(helper);
             };
         },
         "", false, "the decoder ended while reading it"},
        {"silent helper",
         [](SandboxDecoder::Options& options, const TempDir& dir) {
             options.helperPath = DecoderTest::FakeHelper(dir, "silent");
             options.timeout = 300ms;
         },
         Fixture("plain.jpg"), false, "decoding took longer than 0.3 s"},
        {"lying helper",
         [](SandboxDecoder::Options& options, const TempDir& dir) {
             options.helperPath = DecoderTest::FakeHelper(dir, "lying-size");
         },
         Fixture("plain.jpg"), false, "the decoder gave a malformed answer"},
        {"missing helper",
         [](SandboxDecoder::Options& options, const TempDir&) {
             options.helperPath = "/nonexistent/ombrelic-decoder";
         },
         Fixture("plain.jpg"), false, "the decoder could not be started"},
        {"not a picture", [](SandboxDecoder::Options&, const TempDir&) {}, Fixture("notimage.jpg"),
         false, ""},
        {"a picture", [](SandboxDecoder::Options&, const TempDir&) {}, Fixture("plain.jpg"), true,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
        c.setUp(options, dir);
        SandboxDecoder sandbox(std::move(options));
        EXPECT_EQ(sandbox.DecodeFile(c.file.empty() ? LargeJpeg(dir) : c.file).has_value(),
                  c.bDecoded);
        EXPECT_EQ(sandbox.RefusalCause(), c.cause);
    }
}

// The cause is that of the last request: one that succeeds clears it.
TEST(SandboxDecoderRefusal, ThePictureAfterALostHelperHasNoCause)
{
    TempDir dir;
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    options.afterRequestSent = [bKill = true](pid_t helper) mutable {
        if (std::exchange(bKill, false))
            DecoderTest::KillProcess(helper);
    };
    SandboxDecoder sandbox(std::move(options));
    EXPECT_FALSE(sandbox.CopyWithoutMetadata(LargeJpeg(dir)));
    EXPECT_EQ(sandbox.RefusalCause(), "the decoder ended while reading it");
    EXPECT_TRUE(sandbox.CopyWithoutMetadata(Fixture("exif.jpg")));
    EXPECT_EQ(sandbox.RefusalCause(), "");
}

// The cause belongs to the thread that asked: another thread's request does not change it.
TEST(SandboxDecoderRefusal, TheCauseIsTheAskingThreads)
{
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    options.helperPath = "/nonexistent/ombrelic-decoder";
    SandboxDecoder sandbox(std::move(options));
    EXPECT_FALSE(sandbox.DecodeFile(Fixture("plain.jpg")));
    std::string other = "unset";
    std::thread([&] { other = sandbox.RefusalCause(); }).join();
    EXPECT_EQ(other, "");
    EXPECT_EQ(sandbox.RefusalCause(), "the decoder could not be started");
}
