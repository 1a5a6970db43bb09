#pragma once

namespace Ombrelic
{

// Limits of the decoder helper, taken before it reads any outside byte and kept for its life:
// no new files, sockets, programs or processes, no ptrace, no executable memory, signals only
// to itself (a system call outside the allowed set fails with EPERM), an address space a bit
// above the decode bound (not in sanitizer builds, whose shadow memory needs terabytes of it),
// a cap on the size of a file it writes and on its open descriptors. False when a limit could
// not be set; the helper then must not decode.
bool EnterSandbox();

// Gives the next request at most this many seconds of processor time; past it the kernel ends
// the helper. Called before each request, since the limit counts the helper's whole life.
void ArmCpuLimit(unsigned seconds);

} // namespace Ombrelic
