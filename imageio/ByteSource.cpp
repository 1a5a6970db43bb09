/*
 * Gives bounds-checked reads from memory, or from a file through one sliding window. File reads
 * use the window described by m_start and m_length and call Fill() only when it lacks what they
 * need, which overwrites the bytes behind earlier views.
 */
#include "imageio/ByteSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/ReadBuffer.h"

namespace Ombrelic
{

namespace
{

// A present view must hold at least one byte; both callers ask for exactly one.
std::optional<unsigned char> First(const std::optional<std::string_view>& bytes)
{
    if (!bytes)
        return std::nullopt;
    return static_cast<unsigned char>((*bytes)[0]);
}

} // namespace

std::optional<unsigned char> MemoryBytes::Byte(std::size_t at) const
{
    return First(Bytes(at, 1));
}

std::optional<unsigned char> FileWindow::Byte(std::size_t at)
{
    return First(Bytes(at, 1));
}

std::optional<std::string_view> MemoryBytes::Bytes(std::size_t at, std::size_t n) const
{
    // Testing `at` first keeps the subtraction from wrapping, while at + n could overflow.
    if (at > m_bytes.size() || m_bytes.size() - at < n)
        return std::nullopt;
    return m_bytes.substr(at, n);
}

std::optional<std::size_t> MemoryBytes::Find(char byte, std::size_t from) const
{
    const std::size_t found = m_bytes.find(byte, from);
    if (found == std::string_view::npos)
        return std::nullopt;
    return found;
}

FileWindow::FileWindow(int fd, std::size_t size, ReadBuffer& buffer)
    : m_fd(fd), m_size(size), m_data(buffer.Reserve(kWindow))
{
}

bool FileWindow::Fill(std::size_t at)
{
    m_start = at;
    m_length = 0;
    // Callers ensure at <= m_size, or this would wrap.
    const std::size_t want = std::min(kWindow, m_size - at);
    while (m_length < want) {
        const ssize_t got =
            pread(m_fd, m_data + m_length, want - m_length, static_cast<off_t>(at + m_length));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early; m_length still counts just the bytes that arrived.
        if (got <= 0)
            return false;
        m_length += static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<std::string_view> FileWindow::Start()
{
    // A window left short by a failed read does not match the expected length, so it is read
    // again.
    if (!Ok() || ((m_start != 0 || m_length != std::min(kWindow, m_size)) && !Fill(0)))
        return std::nullopt;
    return std::string_view(m_data, m_length);
}

std::optional<std::string_view> FileWindow::Bytes(std::size_t at, std::size_t n)
{
    if (!Ok() || n > kLongestByteView || at > m_size || m_size - at < n)
        return std::nullopt;
    // Refilling from `at` is enough, since n fits in kWindow and the file has n bytes left.
    if (at < m_start || at + n > m_start + m_length) {
        if (!Fill(at))
            return std::nullopt;
    }
    return std::string_view(m_data + (at - m_start), n);
}

std::optional<std::size_t> FileWindow::Find(char byte, std::size_t from)
{
    if (!Ok())
        return std::nullopt;
    while (from < m_size) {
        if (from < m_start || from >= m_start + m_length) {
            if (!Fill(from))
                return std::nullopt;
        }
        const std::size_t offset = from - m_start;
        const void* found = std::memchr(m_data + offset, byte, m_length - offset);
        if (found != nullptr)
            return m_start + static_cast<std::size_t>(static_cast<const char*>(found) - m_data);
        // A single byte cannot straddle windows, so none overlap: starting unread at 0, a 5 MiB
        // file is read at 0, 2 and 4 MiB.
        from = m_start + m_length;
    }
    return std::nullopt;
}

} // namespace Ombrelic
