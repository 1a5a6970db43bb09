/*
 * Worker threads claim addresses in order through a shared index, take the bytes from the cache or
 * the web, and leave them in the slot of the same index, where the reader waits for them. One
 * mutex guards the index, the slots and the two counters that hold the workers back; one condition
 * variable carries news both ways. Cache and network work happens outside the lock.
 */
#include "imagedown/PreviewFetchPool.h"

#include <algorithm>
#include <functional>

#include "imagedown/FetchPreview.h"

namespace Ombrelic
{

PreviewFetchPool::PreviewFetchPool(const DeploymentSettings& settings,
                                   std::vector<std::string> urls, int nConcurrent,
                                   std::stop_token stop)
    : m_urls(std::move(urls)), m_cache(settings),
      m_concurrent(static_cast<std::size_t>(std::max(nConcurrent, 1))), m_slots(m_urls.size())
{
    const std::size_t threads = std::min(m_urls.size(), m_concurrent);
    for (std::size_t i = 0; i < threads; ++i) {
        m_sessions.push_back(std::make_unique<HttpSession>(settings));
        m_open = m_open && m_sessions.back()->IsOpen();
    }
    if (!m_open)
        return;
    m_forwardStop.emplace(stop, std::function<void()>([this] {
                              m_stop.request_stop();
                              m_changed.notify_all();
                          }));
    // The lambda refers to an element of m_sessions, so that vector must not change while the
    // threads run.
    for (const auto& session : m_sessions)
        m_threads.emplace_back([this, &session] { Fetch(*session, m_stop.get_token()); });
}

PreviewFetchPool::~PreviewFetchPool()
{
    m_stop.request_stop();
    m_changed.notify_all();
    m_threads.clear(); // joins
}

void PreviewFetchPool::Fetch(HttpSession& session, std::stop_token stop)
{
    for (;;) {
        std::size_t k = 0;
        {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait(lock, stop, [&] {
                    return m_nextToFetch >= m_urls.size() || MayStart(m_nextToFetch);
                }))
                return;
            if (m_nextToFetch >= m_urls.size())
                return;
            k = m_nextToFetch++;
        }
        std::optional<std::string> bytes = m_cache.Get(m_urls[k]);
        if (!bytes) {
            bytes = FetchPreview(session, m_urls[k], stop);
            if (bytes)
                m_cache.Put(m_urls[k], *bytes);
        }
        {
            const std::lock_guard lock(m_mutex);
            // Bytes count only once a fetch has ended, so fetches under way may carry the sum past
            // kPrefetchBytes.
            m_bufferedBytes += bytes ? bytes->size() : 0;
            m_slots[k].bytes = std::move(bytes);
            m_slots[k].done = true;
        }
        m_changed.notify_all();
    }
}

bool PreviewFetchPool::MayStart(std::size_t k) const
{
    // The next previews the reader needs always may; others while little is waiting unread.
    return k < m_taken + m_concurrent || m_bufferedBytes < kPrefetchBytes;
}

std::optional<std::string> PreviewFetchPool::Take(std::size_t k)
{
    if (!m_open || k >= m_slots.size())
        return std::nullopt;
    const std::stop_token stop = m_stop.get_token();
    std::unique_lock lock(m_mutex);
    // Raised before the wait, so that every preview up to k may start even with kPrefetchBytes
    // already buffered; otherwise a reader that skips ahead could wait forever.
    m_taken = std::max(m_taken, k);
    m_changed.notify_all();
    if (!m_changed.wait(lock, stop, [&] { return m_slots[k].done; }))
        return std::nullopt;
    m_taken = std::max(m_taken, k + 1);
    std::optional<std::string> bytes = std::move(m_slots[k].bytes);
    // A moved-from optional still holds a string; the reset makes a second Take of k return
    // nothing.
    m_slots[k].bytes.reset();
    m_bufferedBytes -= bytes ? bytes->size() : 0;
    m_changed.notify_all();
    return bytes;
}

} // namespace Ombrelic
