#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/UniqueFd.h"

namespace Ombrelic
{

// One of the decoder helper's memory files for the parts of its answers. Made before the helper
// enters its sandbox, which refuses new memory files, and sealed against shrinking, so the
// program can map as much of it as it saw without the helper pulling pages away under it.
// Written with pwrite rather than mapped, so an answer takes none of the helper's address space;
// the helper's file-size limit bounds it. It only ever grows, so its pages are not allocated anew
// for every picture.
class SharedAnswerFile
{
  public:
    SharedAnswerFile();
    SharedAnswerFile(const SharedAnswerFile&) = delete;
    SharedAnswerFile& operator=(const SharedAnswerFile&) = delete;

    // False when the file could not be made.
    explicit operator bool() const { return static_cast<bool>(m_fd); }
    // Writes all of `data` at `offset`, growing the file as needed; false when it could not
    // (past the file-size limit among others).
    bool Write(std::uint64_t offset, const void* data, std::size_t size);
    int Fd() const { return m_fd.get(); }

  private:
    UniqueFd m_fd;
};

} // namespace Ombrelic
