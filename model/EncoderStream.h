#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <FreeImage.h>

namespace Ombrelic
{

// A FreeImage stream for an encoder to write a file into, over storage written and read at any
// offset. Like the library's memory stream it may be seeked past its end (the TIFF writer skips a
// byte to align its directory); unlike it, what such a seek skips reads as zeros, so an encoded
// file never carries stray bytes. Reads give back what was written, whole items only.
class EncoderStream
{
  public:
    // Where the bytes go: plain functions on `context` (no virtual calls, which the sanitizers'
    // type checks cannot follow inside the decoder's sandbox).
    struct Storage {
        void* context = nullptr;
        bool (*writeAt)(void* context, std::uint64_t offset, const void* data, std::size_t size);
        bool (*readAt)(void* context, std::uint64_t offset, void* data, std::size_t size);
    };

    explicit EncoderStream(Storage storage);
    EncoderStream(const EncoderStream&) = delete;
    EncoderStream& operator=(const EncoderStream&) = delete;

    FreeImageIO& Io() { return m_io; }
    fi_handle Handle() { return this; }
    // Bytes from the start to the furthest written.
    std::uint64_t Length() const { return m_length; }
    // Whether a write did not go through.
    bool Failed() const { return m_failed; }

  private:
    static unsigned Read(void* buffer, unsigned size, unsigned count, fi_handle handle);
    static unsigned Write(void* buffer, unsigned size, unsigned count, fi_handle handle);
    static int Seek(fi_handle handle, long offset, int origin);
    static long Tell(fi_handle handle);

    const Storage m_storage;
    std::uint64_t m_at = 0;
    std::uint64_t m_length = 0;
    bool m_failed = false;
    FreeImageIO m_io{};
};

// The stream over a string of the program's memory.
class StringEncoderStream
{
  public:
    StringEncoderStream();

    FreeImageIO& Io() { return m_stream.Io(); }
    fi_handle Handle() { return m_stream.Handle(); }
    std::uint64_t Length() const { return m_stream.Length(); }
    bool Failed() const { return m_stream.Failed(); }
    // The encoded file; the stream is left empty.
    std::string Take();

  private:
    static bool WriteAt(void* context, std::uint64_t offset, const void* data, std::size_t size);
    static bool ReadAt(void* context, std::uint64_t offset, void* data, std::size_t size);

    std::string m_bytes;
    EncoderStream m_stream;
};

} // namespace Ombrelic
