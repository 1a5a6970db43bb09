#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Ombrelic
{

class ReadBuffer;

// The longest view the byte sources below give (more than a JPEG segment with its marker and
// length).
constexpr std::size_t kLongestByteView = std::size_t{1} << 20;

// The bytes a walker reads, whether they are all in memory (MemoryBytes) or read from a file a
// window at a time (FileWindow); both give the same calls, without virtual calls (the decoder
// helper's sanitizer checks cannot follow those inside its sandbox). Views they give stay valid
// until the next call:
//   Size()          how many bytes there are;
//   Bytes(at, n)    the `n` bytes at `at` (`n` at most kLongestByteView); nothing when they are
//                   not all there or cannot be read;
//   Find(byte, at)  where the first `byte` at or after `at` is; nothing when there is none or
//                   reading fails;
//   Byte(at)        the byte at `at`.
// Bytes held in memory.
class MemoryBytes
{
  public:
    explicit MemoryBytes(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t Size() const { return m_bytes.size(); }
    std::optional<std::string_view> Bytes(std::size_t at, std::size_t n) const;
    std::optional<std::size_t> Find(char byte, std::size_t from) const;
    std::optional<unsigned char> Byte(std::size_t at) const;

  private:
    std::string_view m_bytes;
};

// The first `size` bytes of an open file, read with pread() into a window of kWindow bytes of
// `buffer` (which keeps its memory for the next file): a file of any size costs the window.
class FileWindow
{
  public:
    static constexpr std::size_t kWindow = std::size_t{2} << 20;
    static_assert(kWindow >= kLongestByteView);

    // Nothing is read yet; Ok() is false when the buffer could not be had.
    FileWindow(int fd, std::size_t size, ReadBuffer& buffer);

    bool Ok() const { return m_data != nullptr; }
    // The file's first bytes, as many as the window holds; nothing when they cannot be read.
    std::optional<std::string_view> Start();
    std::size_t Size() const { return m_size; }
    std::optional<std::string_view> Bytes(std::size_t at, std::size_t n);
    std::optional<std::size_t> Find(char byte, std::size_t from);
    std::optional<unsigned char> Byte(std::size_t at);

  private:
    // Reads the window that starts at `at`; false when the file gives fewer bytes than it
    // should.
    bool Fill(std::size_t at);

    int m_fd;
    std::size_t m_size;
    char* m_data;
    std::size_t m_start = 0;
    std::size_t m_length = 0;
};

} // namespace Ombrelic
