#include "model/ReadBuffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace Ombrelic
{

namespace
{

constexpr std::size_t kHugePage = std::size_t{2} << 20;

} // namespace

ReadBuffer::~ReadBuffer()
{
    if (m_data != nullptr)
        munmap(m_data, m_size);
}

char* ReadBuffer::Reserve(std::size_t size)
{
    if (size == 0)
        size = 1; // an empty file's bytes still have a place
    if (size <= m_size)
        return static_cast<char*>(m_data);
    if (m_data != nullptr)
        munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    // One huge page more, to start at a 2 MB boundary.
    const std::size_t mapped = rounded + kHugePage;
    void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    // The parts before and after the aligned range go back at once.
    if (aligned != start)
        munmap(map, aligned - start);
    if (start + mapped != aligned + rounded)
        munmap(reinterpret_cast<void*>(aligned + rounded), start + mapped - (aligned + rounded));
    m_data = reinterpret_cast<void*>(aligned);
    m_size = rounded;
    // Only advice: without huge pages the buffer works the same, page by page.
    madvise(m_data, m_size, MADV_HUGEPAGE);
    return static_cast<char*>(m_data);
}

} // namespace Ombrelic
