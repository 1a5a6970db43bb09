#pragma once

#include <sys/resource.h>

namespace Ombrelic
{

// Limits of the decoder helper, taken before it reads any outside byte and kept for its life:
// - descriptors 0 to 2 on /dev/null, so nothing it writes reaches the program's output;
// - killed when the thread that started it ends;
// - no new files, memory files, sockets, programs or processes, no path look-ups, no ptrace, no
//   executable memory; signals only to itself; descriptor commands only to read flags; resource
//   limits only read (a system call outside the allowed set fails with EPERM);
// - an address space a bit above what the largest picture needs (in AddressSanitizer builds on
//   top of the shadow memory it reserves up front; none under ThreadSanitizer), a cap on the
//   size of a file it writes (a write past it fails rather than ending it), on its open
//   descriptors and on the processor time of its whole life (DecoderProtocol::kHelperCpuSeconds).
// False when a limit could not be set; the helper then must not decode.
bool EnterSandbox();

// Largest file the helper may write: an answer at the decode bound with all its parts.
constexpr rlim_t kLargestHelperWrite = (rlim_t{1} << 30) + (64u << 20);

} // namespace Ombrelic
