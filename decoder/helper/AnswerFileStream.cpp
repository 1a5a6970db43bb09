#include "AnswerFileStream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "model/LoadImageFile.h"

namespace OmbrelicHelper
{

AnswerFileStream::AnswerFileStream(Ombrelic::SharedAnswerFile& file, std::uint64_t start)
    : m_file(file), m_start(start)
{
    m_io.read_proc = Read;
    m_io.write_proc = Write;
    m_io.seek_proc = Seek;
    m_io.tell_proc = Tell;
}

unsigned AnswerFileStream::Read(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto& stream = *static_cast<AnswerFileStream*>(handle);
    if (size == 0 || count == 0 || stream.m_at >= stream.m_length)
        return 0;
    // Whole items only, within what was written.
    const std::uint64_t items =
        std::min<std::uint64_t>(count, (stream.m_length - stream.m_at) / size);
    std::uint64_t wanted = items * size;
    char* to = static_cast<char*>(buffer);
    while (wanted > 0) {
        const ssize_t done =
            pread(stream.m_file.Fd(), to, wanted, static_cast<off_t>(stream.m_start + stream.m_at));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return 0;
        to += done;
        stream.m_at += static_cast<std::uint64_t>(done);
        wanted -= static_cast<std::uint64_t>(done);
    }
    return static_cast<unsigned>(items);
}

unsigned AnswerFileStream::Write(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto& stream = *static_cast<AnswerFileStream*>(handle);
    const std::uint64_t bytes = std::uint64_t{size} * count;
    // A gap left by a seek past the end holds zeros, as in a memory stream.
    static const char kZeros[4096] = {};
    while (!stream.m_failed && stream.m_length < stream.m_at) {
        const std::uint64_t gap =
            std::min<std::uint64_t>(stream.m_at - stream.m_length, sizeof kZeros);
        stream.m_failed = !stream.m_file.Write(stream.m_start + stream.m_length, kZeros, gap);
        stream.m_length += gap;
    }
    if (stream.m_failed || !stream.m_file.Write(stream.m_start + stream.m_at, buffer, bytes)) {
        stream.m_failed = true;
        return 0;
    }
    stream.m_at += bytes;
    stream.m_length = std::max(stream.m_length, stream.m_at);
    return count;
}

int AnswerFileStream::Seek(fi_handle handle, long offset, int origin)
{
    auto& stream = *static_cast<AnswerFileStream*>(handle);
    const std::int64_t base = origin == SEEK_SET   ? 0
                              : origin == SEEK_CUR ? static_cast<std::int64_t>(stream.m_at)
                              : origin == SEEK_END ? static_cast<std::int64_t>(stream.m_length)
                                                   : -1;
    if (base < 0)
        return -1;
    // Past the end as far as the helper may write at all.
    const std::int64_t to = base + offset;
    if (to < 0 || static_cast<std::uint64_t>(to) > Ombrelic::kMaxImageBytes * 2)
        return -1;
    stream.m_at = static_cast<std::uint64_t>(to);
    return 0;
}

long AnswerFileStream::Tell(fi_handle handle)
{
    const auto& stream = *static_cast<AnswerFileStream*>(handle);
    return stream.m_at > static_cast<std::uint64_t>(std::numeric_limits<long>::max())
               ? -1
               : static_cast<long>(stream.m_at);
}

} // namespace OmbrelicHelper
