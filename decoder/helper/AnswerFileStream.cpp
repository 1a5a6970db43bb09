/*
 * Maps an encoder's stream onto the shared answer file by shifting each offset by the start
 * position: with m_start 120, the encoder's offset 10 is byte 130 of the file.
 */
#include "AnswerFileStream.h"

#include <unistd.h>

#include <cerrno>

namespace OmbrelicHelper
{

AnswerFileStream::AnswerFileStream(Ombrelic::SharedAnswerFile& file, std::uint64_t start)
    : m_file(file), m_start(start), m_stream({this, WriteAt, ReadAt})
{
}

bool AnswerFileStream::WriteAt(void* context, std::uint64_t offset, const void* data,
                               std::size_t size)
{
    auto& stream = *static_cast<AnswerFileStream*>(context);
    return stream.m_file.Write(stream.m_start + offset, data, size);
}

bool AnswerFileStream::ReadAt(void* context, std::uint64_t offset, void* data, std::size_t size)
{
    const auto& stream = *static_cast<AnswerFileStream*>(context);
    char* to = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t done =
            pread(stream.m_file.Fd(), to, size, static_cast<off_t>(stream.m_start + offset));
        if (done < 0 && errno == EINTR)
            continue;
        // A short read goes round the loop again for the rest; zero means the file ends before the
        // range does, which fails the whole read.
        if (done <= 0)
            return false;
        to += done;
        offset += static_cast<std::uint64_t>(done);
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace OmbrelicHelper
