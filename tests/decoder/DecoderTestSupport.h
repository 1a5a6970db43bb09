#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "decoder/SandboxDecoder.h"

namespace DecoderTest
{

// exif.jpg with the entry count of its first EXIF directory set to `count`.
std::string JpegWithIfd0Count(std::uint16_t count);
// exif.jpg with the first rational tag of its first EXIF directory declaring `count` values.
std::string JpegWithRationalCount(std::uint32_t count);

// Encodes a bitmap made by the test in memory.
std::string Encode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags = 0);

// A 16-bit grey PNG of 7 x 5 with a text chunk.
std::string DeepPngWithText();

// The lying stand-in for the helper (tests/decoder/fake), under the name that picks its lie.
std::string FakeHelper(const OmbrelicTest::TempDir& dir, const std::string& mode);

// Runs `command` with the test's environment, `given` on descriptor 3 and `output` on 1 and 2
// when set. The exit status, or 128 and the signal that ended it.
int RunCommand(const std::vector<std::string>& command, int given = -1, int output = -1);

// Kills a helper the test was told of; a test failure, and nothing killed, for a process id
// that names no single process.
void KillProcess(pid_t pid);

// Whether the process is gone, or a zombie nobody reaped yet.
bool Gone(pid_t pid);

// Waits for `done`, at most two minutes (long enough for the busiest machine); whether it came.
bool Eventually(const std::function<bool()>& done);

// Whether bwrap is installed and can make user, PID and network namespaces here.
bool BubblewrapCanMakeNamespaces();

} // namespace DecoderTest
