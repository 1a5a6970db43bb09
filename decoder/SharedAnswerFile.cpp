#include "decoder/SharedAnswerFile.h"

#include <fcntl.h>
#include <sys/mman.h>

namespace Ombrelic
{

namespace
{

// Grown in steps of this size, so that pictures of similar size reuse the same pages.
constexpr std::uint64_t kGrowth = std::uint64_t{8} << 20;

} // namespace

SharedAnswerFile::~SharedAnswerFile()
{
    if (m_map != nullptr)
        munmap(m_map, m_capacity);
}

bool SharedAnswerFile::Reserve(std::uint64_t size)
{
    if (size <= m_capacity && m_map != nullptr)
        return true;
    if (!m_fd) {
        m_fd.reset(memfd_create("ombrelic-decoded", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (!m_fd || fcntl(m_fd.get(), F_ADD_SEALS, F_SEAL_SHRINK) != 0) {
            m_fd.reset();
            return false;
        }
    }
    const std::uint64_t capacity = (size / kGrowth + 1) * kGrowth;
    if (ftruncate(m_fd.get(), static_cast<off_t>(capacity)) != 0)
        return false;
    void* map = m_map == nullptr
                    ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd.get(), 0)
                    : mremap(m_map, m_capacity, capacity, MREMAP_MAYMOVE);
    if (map == MAP_FAILED)
        return false;
    m_map = map;
    m_capacity = capacity;
    return true;
}

} // namespace Ombrelic
