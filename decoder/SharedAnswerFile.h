#pragma once

#include <cstdint>

#include "decoder/UniqueFd.h"

namespace Ombrelic
{

// The decoder helper's memory file for the parts of its answers. Made once and only ever grown,
// so its pages are not allocated anew for every picture; sealed against shrinking, so the
// program can map as much of it as it saw without the helper pulling pages away under it.
class SharedAnswerFile
{
  public:
    SharedAnswerFile() = default;
    ~SharedAnswerFile();
    SharedAnswerFile(const SharedAnswerFile&) = delete;
    SharedAnswerFile& operator=(const SharedAnswerFile&) = delete;

    // Makes room for `size` bytes; false when the file could not grow.
    bool Reserve(std::uint64_t size);
    char* Data() const { return static_cast<char*>(m_map); }
    int Fd() const { return m_fd.get(); }

  private:
    UniqueFd m_fd;
    void* m_map = nullptr;
    std::uint64_t m_capacity = 0;
};

} // namespace Ombrelic
