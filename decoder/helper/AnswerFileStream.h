#pragma once

#include <cstdint>

#include <FreeImage.h>

#include "decoder/SharedAnswerFile.h"

namespace OmbrelicHelper
{

// The shared answer file from `start` on as a FreeImage stream, so that an encoder writes its copy
// straight to where the program reads it, without the encoded bytes held in the helper's memory
// too. Like a memory stream it may be seeked past its end, the gap then written as zeros; reading
// gives back what was written.
class AnswerFileStream
{
  public:
    AnswerFileStream(Ombrelic::SharedAnswerFile& file, std::uint64_t start);
    AnswerFileStream(const AnswerFileStream&) = delete;
    AnswerFileStream& operator=(const AnswerFileStream&) = delete;

    FreeImageIO& Io() { return m_io; }
    fi_handle Handle() { return this; }
    // Bytes from `start` to the furthest written.
    std::uint64_t Length() const { return m_length; }
    // Whether a write did not go through (past the helper's file-size limit, say).
    bool Failed() const { return m_failed; }

  private:
    static unsigned Read(void* buffer, unsigned size, unsigned count, fi_handle handle);
    static unsigned Write(void* buffer, unsigned size, unsigned count, fi_handle handle);
    static int Seek(fi_handle handle, long offset, int origin);
    static long Tell(fi_handle handle);

    Ombrelic::SharedAnswerFile& m_file;
    const std::uint64_t m_start;
    std::uint64_t m_at = 0;
    std::uint64_t m_length = 0;
    bool m_failed = false;
    FreeImageIO m_io{};
};

} // namespace OmbrelicHelper
