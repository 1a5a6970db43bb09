/*
 * Keeps pictures in a list ordered by use, with a running byte total changed under the same lock
 * as the list. Find moves a hit to the front, Keep adds there, and DropFor evicts from the back.
 */
#include "model/PictureCache.h"

#include <algorithm>

namespace Ombrelic
{

SharedPicture PictureCache::Find(const std::string& path)
{
    const std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.path == path; });
    if (found == m_entries.end())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, found);
    return m_entries.front().picture;
}

void PictureCache::Keep(const std::string& path, SharedPicture picture)
{
    if (!picture || !*picture)
        return;
    const std::uint64_t bytes = FreeImage_GetMemorySize(picture->get());
    const std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.path == path; });
    // The old entry goes first, so its bytes do not count against its replacement; it is gone even
    // when the new picture proves too large to keep.
    if (found != m_entries.end()) {
        m_bytes -= found->bytes;
        m_entries.erase(found);
    }
    if (bytes > m_maxBytes)
        return;
    DropFor(bytes);
    m_entries.push_front(Entry{path, std::move(picture), bytes});
    m_bytes += bytes;
}

// Needs m_mutex held by the caller. With a bound of 112 MB, 100 MB kept and 36 MB incoming,
// entries leave until at most 76 MB remain.
void PictureCache::DropFor(std::uint64_t incoming)
{
    while (!m_entries.empty() && m_bytes + incoming > m_maxBytes) {
        m_bytes -= m_entries.back().bytes;
        m_entries.pop_back();
    }
}

void PictureCache::Clear()
{
    std::list<Entry> dropped;
    {
        const std::lock_guard lock(m_mutex);
        dropped.swap(m_entries);
        m_bytes = 0;
    }
    // The pictures are unloaded here, outside the lock.
}

std::uint64_t PictureCache::Bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

std::size_t PictureCache::Count() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace Ombrelic
