#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "imagedown/PreviewCache.h"
#include "platform/DeploymentSettings.h"
#include "platform/HttpSession.h"

namespace Ombrelic
{

// Fetches the previews of one result page side by side: up to nConcurrent fetches at a time,
// each thread with its own HttpSession kept for all its fetches, in the order of the addresses.
// Fetches run ahead of the reader while the previews fetched and not yet taken hold less than
// kPrefetchBytes, so a page of huge previews cannot pile up in memory.
// Take(k) hands out preview k, whatever order the fetches end in, so tile k always gets
// address k's bytes. A preview in the settings' preview cache is taken from there without a
// fetch; one fetched whole is kept there.
//
// A stop request (the token given, or the pool going away) cancels the fetches under way
// within about a second; the destructor waits for its threads.
class PreviewFetchPool
{
  public:
    static constexpr int kDefaultConcurrent = 6;
    static constexpr std::size_t kPrefetchBytes = 32 * 1024 * 1024;

    PreviewFetchPool(const DeploymentSettings& settings, std::vector<std::string> urls,
                     int nConcurrent = kDefaultConcurrent, std::stop_token stop = {});
    ~PreviewFetchPool();

    PreviewFetchPool(const PreviewFetchPool&) = delete;
    PreviewFetchPool& operator=(const PreviewFetchPool&) = delete;

    // False when an HTTP session could not be opened: nothing is fetched then.
    bool IsOpen() const { return m_open; }

    // Waits for preview k and takes its bytes (FetchPreview's result); nothing once stopped.
    // Each k is taken once, in increasing order.
    std::optional<std::string> Take(std::size_t k);

  private:
    struct Slot {
        bool done = false;
        std::optional<std::string> bytes;
    };

    void Fetch(HttpSession& session, std::stop_token stop);

    bool MayStart(std::size_t k) const;

    std::vector<std::string> m_urls;
    PreviewCache m_cache;
    std::size_t m_concurrent;
    bool m_open = true;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<Slot> m_slots;
    std::size_t m_nextToFetch = 0;
    std::size_t m_taken = 0;         // previews handed out so far
    std::size_t m_bufferedBytes = 0; // bytes of the previews fetched and not yet handed out
    std::vector<std::unique_ptr<HttpSession>> m_sessions;
    std::stop_source m_stop;
    std::optional<std::stop_callback<std::function<void()>>> m_forwardStop;
    std::vector<std::jthread> m_threads;
};

} // namespace Ombrelic
