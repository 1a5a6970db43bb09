/*
 * Moves single packets, with a descriptor attached if wanted, over a socket by sendmsg and
 * recvmsg. The receiving side waits for the socket up to a deadline, reads once without blocking,
 * takes over the descriptors that arrived and only then judges the packet. Calls interrupted by a
 * signal are repeated in both directions.
 */
#include "decoder/DecoderMessages.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace Ombrelic
{

namespace
{

// Room for a few descriptors, so that a peer sending more is seen (and they are closed) rather
// than cut off silently.
constexpr std::size_t kMaxDescriptors = 4;

// The deadline is fixed once, so a signal does not restart the full wait: 500 ms interrupted after
// 200 polls again for about 300. A negative timeout polls with -1, which waits without end, and
// zero checks just once.
bool WaitReadable(int socket, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int wait = -1;
        if (timeout.count() >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd entry{socket, POLLIN, 0};
        const int ready = poll(&entry, 1, wait);
        // A hang-up or socket error also makes poll return a positive count, so the receive that
        // follows finds out what happened.
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return true; // let the receive report the failure
    }
}

} // namespace

bool SendPacket(int socket, const void* data, std::size_t size, int fd)
{
    iovec part{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counted for the buffer.
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
    }
    for (;;) {
        const ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent >= 0)
            return static_cast<std::size_t>(sent) == size;
        if (errno != EINTR)
            return false;
    }
}

ReceiveResult ReceivePacket(int socket, void* data, std::size_t size, UniqueFd& fd,
                            std::chrono::milliseconds timeout, pid_t* sender)
{
    // Emptied first, so that no early return leaves a descriptor from an earlier packet with the
    // caller.
    fd.reset();
    if (!WaitReadable(socket, timeout))
        return ReceiveResult::TimedOut;

    iovec part{data, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char
        control[CMSG_SPACE(sizeof(int) * kMaxDescriptors) + CMSG_SPACE(sizeof(ucred))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = 0;
    do {
        // MSG_DONTWAIT keeps the deadline: if nothing is there after all, EAGAIN becomes TimedOut
        // instead of a second, unlimited wait.
        got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return errno == EAGAIN ? ReceiveResult::TimedOut : ReceiveResult::Closed;

    // Take ownership of every descriptor that arrived before judging the packet.
    std::size_t received = 0;
    bool foreign = false;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS &&
            header->cmsg_len == CMSG_LEN(sizeof(ucred))) {
            ucred credentials{};
            std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
            if (sender != nullptr)
                *sender = credentials.pid;
            continue;
        }
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) {
            foreign = true;
            continue;
        }
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            UniqueFd owned(descriptor);
            // Only the first descriptor moves on to fd. A further one stays with the local owner
            // and goes with it, but is still counted, which makes the packet Malformed.
            if (++received == 1)
                fd = std::move(owned);
        }
    }
    if (got == 0 && received == 0)
        return ReceiveResult::Closed;
    // A packet that is too long is cut to size bytes and would pass the length test; only
    // MSG_TRUNC gives it away. MSG_CTRUNC does the same for attachments that did not fit the
    // control buffer.
    if (static_cast<std::size_t>(got) != size || received > 1 || foreign ||
        (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        fd.reset();
        return ReceiveResult::Malformed;
    }
    return ReceiveResult::Received;
}

} // namespace Ombrelic
