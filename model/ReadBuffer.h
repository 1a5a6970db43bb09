#pragma once

#include <cstddef>

namespace Ombrelic
{

// Memory for reading whole files one after the other, kept from one file to the next and never
// cleared: it only grows. It is mapped in 2 MB pages where the system allows them, so that a
// fresh buffer costs one page fault for every 2 MB rather than one for every 4 KB.
class ReadBuffer
{
  public:
    ReadBuffer() = default;
    ~ReadBuffer();
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    // At least `size` bytes (their contents unspecified); null when the memory cannot be had.
    char* Reserve(std::size_t size);

  private:
    void* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace Ombrelic
