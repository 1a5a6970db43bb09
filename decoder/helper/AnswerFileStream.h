#pragma once

#include <cstdint>

#include "decoder/SharedAnswerFile.h"
#include "model/EncoderStream.h"

namespace OmbrelicHelper
{

// The shared answer file from `start` on as an encoder's stream (Ombrelic::EncoderStream), so
// that an encoder writes its copy straight to where the program reads it, without the encoded
// bytes held in the helper's memory too. A write past the helper's file-size limit fails it.
class AnswerFileStream
{
  public:
    AnswerFileStream(Ombrelic::SharedAnswerFile& file, std::uint64_t start);

    FreeImageIO& Io() { return m_stream.Io(); }
    fi_handle Handle() { return m_stream.Handle(); }
    std::uint64_t Length() const { return m_stream.Length(); }
    bool Failed() const { return m_stream.Failed(); }

  private:
    static bool WriteAt(void* context, std::uint64_t offset, const void* data, std::size_t size);
    static bool ReadAt(void* context, std::uint64_t offset, void* data, std::size_t size);

    Ombrelic::SharedAnswerFile& m_file;
    const std::uint64_t m_start;
    Ombrelic::EncoderStream m_stream;
};

} // namespace OmbrelicHelper
