#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Ombrelic
{

class ReadBuffer;

// The bytes a walker reads, whether they are all in memory or read from a file a window at a
// time. Views it gives stay valid until the next call.
class ByteSource
{
  public:
    // The longest view Bytes gives (more than a JPEG segment with its marker and length).
    static constexpr std::size_t kLongestView = std::size_t{1} << 20;

    virtual ~ByteSource() = default;

    virtual std::size_t Size() const = 0;
    // The `n` bytes at `at` (`n` at most kLongestView); nothing when they are not all there or
    // cannot be read.
    virtual std::optional<std::string_view> Bytes(std::size_t at, std::size_t n) = 0;
    // Where the first `byte` at or after `from` is; nothing when there is none or reading fails.
    virtual std::optional<std::size_t> Find(char byte, std::size_t from) = 0;

    // The byte at `at`.
    std::optional<unsigned char> Byte(std::size_t at);
};

// Bytes held in memory.
class MemoryBytes final : public ByteSource
{
  public:
    explicit MemoryBytes(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t Size() const override { return m_bytes.size(); }
    std::optional<std::string_view> Bytes(std::size_t at, std::size_t n) override;
    std::optional<std::size_t> Find(char byte, std::size_t from) override;

  private:
    std::string_view m_bytes;
};

// The first `size` bytes of an open file, read with pread() into a window of kWindow bytes of
// `buffer` (which keeps its memory for the next file): a file of any size costs the window.
class FileWindow final : public ByteSource
{
  public:
    static constexpr std::size_t kWindow = std::size_t{2} << 20;
    static_assert(kWindow >= kLongestView);

    // Nothing is read yet; Ok() is false when the buffer could not be had.
    FileWindow(int fd, std::size_t size, ReadBuffer& buffer);

    bool Ok() const { return m_data != nullptr; }
    // The file's first bytes, as many as the window holds; nothing when they cannot be read.
    std::optional<std::string_view> Start();
    std::size_t Size() const override { return m_size; }
    std::optional<std::string_view> Bytes(std::size_t at, std::size_t n) override;
    std::optional<std::size_t> Find(char byte, std::size_t from) override;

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
