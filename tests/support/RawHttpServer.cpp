/*
 * Serves one connection at a time on a background thread: it reads the raw request, sends the
 * canned answer in the rhythm the behaviour asks for, and stores the bytes received. The
 * constructor has the listener and the stop pipe ready before the thread starts. The destructor
 * wakes the thread through that pipe and joins it, which first lets a connection in progress
 * finish. The recorded requests are shared with the test thread under m_mutex, and m_changed
 * announces each new one.
 */
#include "RawHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace OmbrelicTest
{

namespace
{

// Applies to each wait separately, so a client that keeps sending small pieces can hold a read
// loop for longer than this.
constexpr int kGuardSeconds = 30;

int BoundLocalSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Copied first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw std::system_error(error, std::generic_category(), "bind");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Length of the body the request announces; 0 when it names none.
std::size_t ContentLength(const std::string& head)
{
    std::string lower;
    for (const char c : head)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Header names ignore case, so the search uses a lowered copy. Lowering keeps every position,
    // so the offset is also valid in the original. The leading line break ties the match to the
    // start of a header line.
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // The 17 characters skipped are the line break (2) and the header name with its colon (15).
    // strtoul passes over the blanks before the digits.
    return std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

// Reads what arrives within the guard time; false at the end of the stream or on an error.
bool ReadSome(int connection, std::string& into)
{
    pollfd wait{connection, POLLIN, 0};
    // Zero means the guard time ran out and a negative result means an error; both end the
    // reading.
    if (::poll(&wait, 1, kGuardSeconds * 1000) <= 0)
        return false;
    char buffer[4096];
    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

} // namespace

RawHttpServer::RawHttpServer(std::string answer, Behaviour behaviour, std::string repeat)
    : m_answer(std::move(answer)), m_behaviour(behaviour), m_repeat(std::move(repeat))
{
    m_listener = BoundLocalSocket(m_port);
    if (::listen(m_listener, 16) != 0 || ::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        // The destructor does not run when the constructor throws, so the listener has to be
        // closed here.
        const int error = errno;
        ::close(m_listener);
        throw std::system_error(error, std::generic_category(), "listen");
    }
    // Without a thread nothing calls accept, yet the system still completes connections into the
    // listen queue. The client therefore connects and then hears nothing.
    if (m_behaviour != Behaviour::Ignore)
        m_thread = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer()
{
    if (m_thread.joinable()) {
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(m_stopPipe[1], &stop, 1);
        // The join has to come before the descriptors are closed, because the thread is still
        // polling them until it ends.
        m_thread.join();
    }
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
    ::close(m_listener);
}

std::string RawHttpServer::url(const std::string& pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

std::vector<std::string> RawHttpServer::WaitForRequests(std::size_t count)
{
    std::unique_lock lock(m_mutex);
    // When the guard time runs out, whatever has arrived is returned, so the result can be shorter
    // than count and callers check its size.
    m_changed.wait_for(lock, std::chrono::seconds(kGuardSeconds),
                       [&] { return m_requests.size() >= count; });
    return m_requests;
}

void RawHttpServer::Serve()
{
    for (;;) {
        // This poll has no time limit; a byte in the stop pipe is what ends an idle server.
        pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the listener, so a stop wins over a connection that is waiting at the
        // same moment.
        if (waits[1].revents != 0)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Handle(connection);
        ::close(connection);
    }
}

void RawHttpServer::Handle(int connection)
{
    // Leaves before anything is recorded, so WaitForRequests does not count these connections.
    if (m_behaviour == Behaviour::HangUp)
        return;

    std::string request;
    std::size_t headEnd = std::string::npos;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadSome(connection, request))
            break;
    }
    if (headEnd != std::string::npos) {
        // The 4 is the blank line that ends the head. With the head ending at 100 and a body of 5
        // announced, the request is whole at 109 bytes.
        const std::size_t whole = headEnd + 4 + ContentLength(request.substr(0, headEnd + 2));
        while (request.size() < whole && ReadSome(connection, request)) {
        }
        std::size_t piece = m_answer.size();
        std::chrono::milliseconds pause{0};
        if (m_behaviour == Behaviour::Trickle) {
            // Rounded up, so there are at most twenty pieces: 100 bytes go out in twenty pieces of
            // 5, 45 bytes in fifteen of 3. The lower bound of 1 covers an empty answer.
            piece = std::max<std::size_t>(1, (m_answer.size() + 19) / 20);
            pause = kTricklePause;
        } else if (m_behaviour == Behaviour::ByteTrickle) {
            piece = 1;
            pause = kByteTricklePause;
        }
        std::size_t sent = 0;
        // The first piece of a byte trickle is the whole head.
        std::size_t first = piece;
        if (m_behaviour == Behaviour::ByteTrickle) {
            const std::size_t bodyAt = m_answer.find("\r\n\r\n");
            first = bodyAt == std::string::npos ? m_answer.size() : bodyAt + 4;
        }
        while (sent < m_answer.size()) {
            if (sent > 0)
                std::this_thread::sleep_for(pause);
            const std::size_t end = std::min(m_answer.size(), sent + (sent == 0 ? first : piece));
            while (sent < end) {
                // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a
                // closed peer into an error return instead of a SIGPIPE that would end the test
                // program.
                const ssize_t n =
                    ::send(connection, m_answer.data() + sent, end - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            // A piece left short means that sending failed. The rest is dropped, but the request
            // is still recorded below.
            if (sent < end)
                break;
        }
        // A stream without end, for as long as the client reads it (a guard ends a broken test).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kGuardSeconds);
        while (m_behaviour == Behaviour::Endless && sent == m_answer.size() &&
               std::chrono::steady_clock::now() < until &&
               ::send(connection, m_repeat.data(), m_repeat.size(), MSG_NOSIGNAL) > 0) {
        }
        ::shutdown(connection, SHUT_WR);
        // Anything the client sends after the announced body is recorded too, until it closes.
        while (ReadSome(connection, request)) {
        }
    }
    {
        // Also reached when the stream ended before the head was complete, so a partial request is
        // recorded as it came.
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    m_changed.notify_all();
}

std::string HttpAnswer(const std::string& body, int status, const std::string& contentType)
{
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Status") +
           "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

int ClosedLocalPort()
{
    // The socket is bound but never listens; it lives just long enough to learn a port number.
    int port = 0;
    ::close(BoundLocalSocket(port));
    return port;
}

} // namespace OmbrelicTest
