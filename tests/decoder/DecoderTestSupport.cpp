/*
 * Builds damaged or unusual pictures for the decoder tests and starts, kills and watches processes
 * for them. The EXIF builders read the good fixture into a string, locate its first directory,
 * then overwrite a count in place, so the file keeps its length and its other offsets. The process
 * helpers work on plain pids and exit statuses, and the namespace probe is itself a run of a
 * command. No state is shared between calls.
 */
#include "DecoderTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "OrientedPicture.h"
#include "decoder/HelperCommand.h"
#include "platform/UniqueFd.h"

namespace DecoderTest
{

namespace
{

struct ExifDirectory {
    std::size_t tiff = 0; // offset of the TIFF header in the file
    bool littleEndian = true;
    std::size_t ifd0 = 0; // offset of the first directory in the file
};

// Assembles up to four bytes in the given order: 01 02 reads as 513 little-endian and 258
// big-endian. The at() call throws when an offset lies past the end.
std::uint32_t Read(const std::string& bytes, std::size_t at, unsigned size, bool little)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < size; ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(bytes.at(at + i));
        value |= little ? byte << (8 * i) : byte << (8 * (size - 1 - i));
    }
    return value;
}

void Write(std::string& bytes, std::size_t at, unsigned size, bool little, std::uint32_t value)
{
    for (unsigned i = 0; i < size; ++i) {
        const unsigned shift = little ? 8 * i : 8 * (size - 1 - i);
        bytes.at(at + i) = static_cast<char>((value >> shift) & 0xFF);
    }
}

ExifDirectory FindIfd0(const std::string& bytes)
{
    ExifDirectory dir;
    // The length is passed because the marker ends in two NUL bytes, which a plain C string would
    // lose.
    const std::size_t exif = bytes.find(std::string("Exif\0\0", 6));
    EXPECT_NE(exif, std::string::npos);
    dir.tiff = exif + 6;
    dir.littleEndian = bytes.compare(dir.tiff, 2, "II") == 0;
    // The stored offset counts from the TIFF header, not from the start of the file.
    dir.ifd0 = dir.tiff + Read(bytes, dir.tiff + 4, 4, dir.littleEndian);
    return dir;
}

} // namespace

std::string JpegWithIfd0Count(std::uint16_t count)
{
    std::string bytes = OmbrelicTest::ReadBytes(OmbrelicTest::Fixture("exif.jpg"));
    const ExifDirectory dir = FindIfd0(bytes);
    Write(bytes, dir.ifd0, 2, dir.littleEndian, count);
    return bytes;
}

std::string JpegWithRationalCount(std::uint32_t count)
{
    std::string bytes = OmbrelicTest::ReadBytes(OmbrelicTest::Fixture("exif.jpg"));
    const ExifDirectory dir = FindIfd0(bytes);
    const std::uint32_t entries = Read(bytes, dir.ifd0, 2, dir.littleEndian);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // A two-byte entry count precedes entries of 12 bytes, so entry 1 starts at ifd0 + 14. The
        // type sits at byte 2 of an entry and the count at byte 4.
        const std::size_t entry = dir.ifd0 + 2 + 12 * i;
        if (Read(bytes, entry + 2, 2, dir.littleEndian) == 5) { // RATIONAL
            Write(bytes, entry + 4, 4, dir.littleEndian, count);
            return bytes;
        }
    }
    ADD_FAILURE() << "exif.jpg has no rational tag in its first directory";
    return bytes;
}

std::string Encode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags)
{
    return OmbrelicTest::EncodedPicture(bitmap, format, flags);
}

std::string DeepPngWithText()
{
    const Ombrelic::FreeImageBitmap deep(FreeImage_AllocateT(FIT_UINT16, 7, 5));
    for (unsigned y = 0; y < 5; ++y) {
        BYTE* line = FreeImage_GetScanLine(deep.get(), static_cast<int>(y));
        // GetLine counts bytes, 14 for seven 16-bit pixels; the cast wraps, so x 13, y 4 gives 407
        // - 256 = 151.
        for (unsigned x = 0; x < FreeImage_GetLine(deep.get()); ++x)
            line[x] = static_cast<BYTE>(x * 31 + y);
    }
    FreeImage_SetMetadataKeyValue(FIMD_COMMENTS, deep.get(), "Title", "Ombrelic");
    return Encode(deep.get(), FIF_PNG);
}

std::string FakeHelper(const OmbrelicTest::TempDir& dir, const std::string& mode)
{
    const std::string helper = dir.file(mode);
    std::filesystem::create_symlink(OMBRELIC_FAKE_DECODER, helper);
    return helper;
}

int RunCommand(const std::vector<std::string>& command, int given, int output)
{
    // Above 3 first: a dup2 onto itself would keep close-on-exec.
    const Ombrelic::UniqueFd moved(given >= 0 ? fcntl(given, F_DUPFD_CLOEXEC, 10) : -1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (moved)
        posix_spawn_file_actions_adddup2(&actions, moved.get(), 3);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_adddup2(&actions, output, 2);
    }
    // argv points into these copies, so they must stay alive and unchanged until the spawn
    // returns.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void KillProcess(pid_t pid)
{
    // To kill(), 0 means the caller's process group and -1 every process it may signal.
    if (pid > 0)
        kill(pid, SIGKILL);
    else
        ADD_FAILURE() << "no process to kill: " << pid;
}

bool Gone(pid_t pid)
{
    // Signal 0 only probes; a zombie still answers it, hence the look at its state below.
    if (kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or parentheses, so the last one is sought;
    // the state letter follows after a space. An empty line means the process vanished after the
    // probe.
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd == std::string::npos || line.compare(nameEnd + 2, 1, "Z") == 0;
}

bool Eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 1200; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // One last check covers the final sleep.
    return done();
}

bool BubblewrapCanMakeNamespaces()
{
    const std::string bubblewrap = Ombrelic::FindBubblewrap();
    return !bubblewrap.empty() &&
           RunCommand({bubblewrap, "--unshare-user", "--unshare-pid", "--unshare-net", "--ro-bind",
                       "/", "/", "/bin/true"}) == 0;
}

} // namespace DecoderTest
