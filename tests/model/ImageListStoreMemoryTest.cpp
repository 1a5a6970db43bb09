#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestDecoder.h"
#include "TestFiles.h"
#include "model/FreeImageBitmap.h"
#include "model/ImageListStore.h"

#if defined(__SANITIZE_ADDRESS__)
#define OMBRELIC_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRELIC_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef OMBRELIC_TEST_ADDRESS_SANITIZER
// Part of the sanitizer's allocator interface: empties its quarantine of freed blocks.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace
{

using namespace std::chrono_literals;

constexpr unsigned kWidth = 2000;
constexpr unsigned kHeight = 1500;
constexpr std::uint64_t kPictureBytes = std::uint64_t{kWidth} * kHeight * 3;
constexpr int kPictures = 60; // 540 MB of pixels when all are kept
// The cache keeps two and a half pictures' worth.
constexpr std::uint64_t kCacheBytes = 2 * kPictureBytes + kPictureBytes / 2;
// What the program side may take beyond where it started: the cache, the picture being shown,
// the decoder's buffers and threads. A third of what keeping every picture needs.
constexpr std::uint64_t kRoom = std::uint64_t{180} << 20;

// How the child ended.
enum ChildEnd : int {
    kWithinBound = 0,
    kNotListed = 10,
    kNotDecoded = 11,
    kCacheOverBound = 12,
    kResidentOverBound = 13,
    kNoMeasure = 14,
    kNoLimit = 15,
    kThrew = 16,
};

// A field of /proc/self/status in KiB; -1 when it cannot be read.
long StatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size()));
    }
    return -1;
}

#ifndef OMBRELIC_TEST_ADDRESS_SANITIZER
// Lets this process map at most `room` bytes more than it holds now. Only the soft limit: the
// helper it starts sets limits of its own.
bool LimitAddressSpace(std::uint64_t room)
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages))
        return false;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + room;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < limit.rlim_cur)
        return false;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}
#endif

// The child's work: lists the pictures through the sandboxed helper, shows each in turn as a
// page does, and tells by its result whether the program side stayed within kRoom. Without the
// address sanitizer a limit on the address space makes an allocation beyond it fail; the
// sanitizer reserves terabytes of address space, so there the growth of the resident memory is
// measured instead (with the sanitizer's quarantine of freed blocks emptied, since it would
// hold on to freed pictures). `growthKiB` is the growth seen, where measured (left alone under
// the limit).
int ListAndShowAll(const std::vector<std::string>& paths, [[maybe_unused]] long& growthKiB)
{
    try {
#ifdef OMBRELIC_TEST_ADDRESS_SANITIZER
        __sanitizer_purge_allocator();
        const long startKiB = StatusKiB("VmRSS:");
        if (startKiB < 0)
            return kNoMeasure;
#else
        if (!LimitAddressSpace(kRoom))
            return kNoLimit;
#endif
        Ombrelic::SandboxDecoder decoder(OmbrelicTest::HelperOptions());
        Ombrelic::ImageListStore store(decoder, kCacheBytes);
        for (const bool added : store.AddImageFiles(paths))
            if (!added)
                return kNotListed;
        long peakKiB = 0;
        for (std::int32_t i = 0; i < store.GetCount(); ++i) {
            Ombrelic::SharedPicture picture = store.Picture(store.GetAt(i));
            if (!picture || FreeImage_GetWidth(picture->get()) != kWidth ||
                FreeImage_GetHeight(picture->get()) != kHeight)
                return kNotDecoded;
            if (store.Pictures().Bytes() > kCacheBytes)
                return kCacheOverBound;
            peakKiB = std::max(peakKiB, StatusKiB("VmRSS:"));
            picture.reset();
#ifdef OMBRELIC_TEST_ADDRESS_SANITIZER
            __sanitizer_purge_allocator();
#endif
        }
#ifdef OMBRELIC_TEST_ADDRESS_SANITIZER
        growthKiB = peakKiB - startKiB;
        if (growthKiB > static_cast<long>(kRoom >> 10))
            return kResidentOverBound;
#else
        (void)peakKiB;
#endif
        return kWithinBound;
    } catch (...) {
        return kThrew;
    }
}

// A smooth 24-bit picture with a block of its own colour, saved as a JPEG (small on disk).
void WritePictures(const OmbrelicTest::TempDir& temp, std::vector<std::string>& paths)
{
    const Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(kWidth, kHeight, 24));
    ASSERT_TRUE(bitmap);
    for (unsigned y = 0; y < kHeight; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        for (unsigned x = 0; x < kWidth; ++x) {
            line[x * 3 + 0] = static_cast<BYTE>(x * 255 / kWidth);
            line[x * 3 + 1] = static_cast<BYTE>(y * 255 / kHeight);
            line[x * 3 + 2] = 128;
        }
    }
    for (int n = 0; n < kPictures; ++n) {
        for (unsigned y = 0; y < 64; ++y) {
            BYTE* line = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
            for (int x = 0; x < 64 * 3; ++x)
                line[x] = static_cast<BYTE>(n * 37 + x);
        }
        paths.push_back(temp.file("photo" + std::to_string(n) + ".jpg"));
        ASSERT_TRUE(FreeImage_Save(FIF_JPEG, bitmap.get(), paths.back().c_str(), 0));
    }
}

} // namespace

// A long list of large pictures, each shown in turn, takes the memory of the bounded cache and
// the picture in hand, not that of every picture shown: measured in a child process of its own,
// with the real helper decoding.
TEST(ImageListStore, ShowingManyLargePicturesStaysWithinAMemoryBound)
{
    OmbrelicTest::TempDir temp;
    std::vector<std::string> paths;
    WritePictures(temp, paths);
    ASSERT_EQ(paths.size(), static_cast<std::size_t>(kPictures));

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The store and the decoder, with their threads and helper, come to be in the child only.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(ends[0]);
        long growthKiB = -1;
        const int end = ListAndShowAll(paths, growthKiB);
        (void)!write(ends[1], &growthKiB, sizeof growthKiB);
        _exit(end);
    }
    close(ends[1]);

    // Generous: only a hang should ever reach it.
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + 600s;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    long growthKiB = -1;
    if (read(ends[0], &growthKiB, sizeof growthKiB) != static_cast<ssize_t>(sizeof growthKiB))
        growthKiB = -1;
    close(ends[0]);

    ASSERT_EQ(ended, child) << "the child did not end in time";
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kWithinBound)
        << "resident growth " << growthKiB << " KiB, room " << (kRoom >> 10) << " KiB";
}
