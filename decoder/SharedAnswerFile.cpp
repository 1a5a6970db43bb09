/*
 * Makes a memory file that can grow but not shrink, and writes to it by explicit offset, so the
 * descriptor's file position plays no part.
 */
#include "decoder/SharedAnswerFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace Ombrelic
{

SharedAnswerFile::SharedAnswerFile()
    : m_fd(memfd_create("ombrelic-decoded", MFD_CLOEXEC | MFD_ALLOW_SEALING))
{
    // A file that cannot be sealed is dropped, so it counts as not made.
    if (m_fd && fcntl(m_fd.get(), F_ADD_SEALS, F_SEAL_SHRINK) != 0)
        m_fd.reset();
}

bool SharedAnswerFile::Write(std::uint64_t offset, const void* data, std::size_t size)
{
    const char* from = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = pwrite(m_fd.get(), from, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, as retrying might never end.
        if (done <= 0)
            return false;
        from += done;
        offset += static_cast<std::uint64_t>(done);
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace Ombrelic
