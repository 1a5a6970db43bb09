#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>

#include "platform/UniqueFd.h"

namespace Ombrelic
{

// One fixed-size packet on a sequenced-packet socket, with at most one descriptor attached.

// Sends the packet and, when fd >= 0, a copy of the descriptor. Never raises SIGPIPE. False when
// the peer is gone or the socket failed.
bool SendPacket(int socket, const void* data, std::size_t size, int fd);

enum class ReceiveResult { Received, Closed, TimedOut, Malformed };

// Waits at most `timeout` (negative: without end) for one packet of exactly `size` bytes. A
// descriptor that came with it lands in `fd` (close-on-exec); a packet of another size, or with
// more than one descriptor or anything else attached, is Malformed and whatever came with it is
// closed. On a socket that passes credentials (SO_PASSCRED), `sender` gets the process id of
// the sender as the kernel vouches for it, in the receiver's view; otherwise it is left alone.
ReceiveResult ReceivePacket(int socket, void* data, std::size_t size, UniqueFd& fd,
                            std::chrono::milliseconds timeout, pid_t* sender = nullptr);

} // namespace Ombrelic
