#include "model/EncoderStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace Ombrelic
{

namespace
{

// Farthest a seek may go: as far as a stream may hold at all (a file of the largest picture's
// size, and then some).
constexpr std::uint64_t kFarthest = std::uint64_t{4} << 30;

} // namespace

EncoderStream::EncoderStream(Storage storage) : m_storage(storage)
{
    m_io.read_proc = Read;
    m_io.write_proc = Write;
    m_io.seek_proc = Seek;
    m_io.tell_proc = Tell;
}

unsigned EncoderStream::Read(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto& stream = *static_cast<EncoderStream*>(handle);
    if (size == 0 || count == 0 || stream.m_at >= stream.m_length)
        return 0;
    const std::uint64_t items =
        std::min<std::uint64_t>(count, (stream.m_length - stream.m_at) / size);
    const std::uint64_t bytes = items * size;
    if (items == 0 ||
        !stream.m_storage.readAt(stream.m_storage.context, stream.m_at, buffer, bytes))
        return 0;
    stream.m_at += bytes;
    return static_cast<unsigned>(items);
}

unsigned EncoderStream::Write(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto& stream = *static_cast<EncoderStream*>(handle);
    const std::uint64_t bytes = std::uint64_t{size} * count;
    // What a seek past the end skipped is written as zeros first.
    static const char kZeros[4096] = {};
    while (!stream.m_failed && stream.m_length < stream.m_at) {
        const std::uint64_t gap =
            std::min<std::uint64_t>(stream.m_at - stream.m_length, sizeof kZeros);
        stream.m_failed =
            !stream.m_storage.writeAt(stream.m_storage.context, stream.m_length, kZeros, gap);
        stream.m_length += gap;
    }
    if (stream.m_failed ||
        !stream.m_storage.writeAt(stream.m_storage.context, stream.m_at, buffer, bytes)) {
        stream.m_failed = true;
        return 0;
    }
    stream.m_at += bytes;
    stream.m_length = std::max(stream.m_length, stream.m_at);
    return count;
}

int EncoderStream::Seek(fi_handle handle, long offset, int origin)
{
    auto& stream = *static_cast<EncoderStream*>(handle);
    const std::uint64_t base = origin == SEEK_SET   ? 0
                               : origin == SEEK_CUR ? stream.m_at
                               : origin == SEEK_END ? stream.m_length
                                                    : kFarthest + 1;
    if (base > kFarthest)
        return -1;
    // Both within kFarthest, far from the ends of a 64-bit number.
    const auto from = static_cast<std::int64_t>(base);
    if (offset < -from || (offset > 0 && static_cast<std::uint64_t>(offset) > kFarthest - base))
        return -1;
    stream.m_at = static_cast<std::uint64_t>(from + offset);
    return 0;
}

long EncoderStream::Tell(fi_handle handle)
{
    const auto& stream = *static_cast<EncoderStream*>(handle);
    return static_cast<long>(stream.m_at); // within kFarthest
}

StringEncoderStream::StringEncoderStream() : m_stream({this, WriteAt, ReadAt}) {}

std::string StringEncoderStream::Take()
{
    std::string bytes = std::move(m_bytes);
    m_bytes.clear();
    return bytes;
}

bool StringEncoderStream::WriteAt(void* context, std::uint64_t offset, const void* data,
                                  std::size_t size)
{
    std::string& bytes = static_cast<StringEncoderStream*>(context)->m_bytes;
    try {
        if (offset + size > bytes.size())
            bytes.resize(offset + size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    std::memcpy(bytes.data() + offset, data, size);
    return true;
}

bool StringEncoderStream::ReadAt(void* context, std::uint64_t offset, void* data, std::size_t size)
{
    const std::string& bytes = static_cast<StringEncoderStream*>(context)->m_bytes;
    if (offset > bytes.size() || size > bytes.size() - offset)
        return false;
    std::memcpy(data, bytes.data() + offset, size);
    return true;
}

} // namespace Ombrelic
