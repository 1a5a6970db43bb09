#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace Ombrelic
{

// Holds at most one pending value, always the newest: a later Post replaces a value not yet
// taken. The variant page posts the preview settings on every slider notification and renders
// only what it takes, so when rendering falls behind the intermediate values are dropped and
// renders never queue up behind each other.
//
// Post tells whether the slot was empty, that is whether the poster must arrange one Take (a
// queued call on the user-interface thread, say); while a value is pending, further posts only
// replace it. A worker thread may instead wait in WaitTake. Every member may be called from any
// thread.
template <typename T> class LatestValueSlot
{
  public:
    // Stores the value as the pending one. True when nothing was pending before.
    bool Post(T value)
    {
        bool bWasEmpty = false;
        {
            const std::lock_guard lock(m_mutex);
            bWasEmpty = !m_pending.has_value();
            m_pending = std::move(value);
        }
        m_posted.notify_all();
        return bWasEmpty;
    }

    // The pending value, if any; the slot is empty afterwards.
    std::optional<T> Take()
    {
        const std::lock_guard lock(m_mutex);
        return TakeLocked();
    }

    // Waits until a value is pending or a stop is requested; the pending value, or nothing when
    // stopped with nothing pending.
    std::optional<T> WaitTake(std::stop_token stop)
    {
        std::unique_lock lock(m_mutex);
        m_posted.wait(lock, stop, [this] { return m_pending.has_value(); });
        return TakeLocked();
    }

    bool HasPending() const
    {
        const std::lock_guard lock(m_mutex);
        return m_pending.has_value();
    }

  private:
    std::optional<T> TakeLocked()
    {
        std::optional<T> value = std::move(m_pending);
        m_pending.reset();
        return value;
    }

    mutable std::mutex m_mutex;
    std::condition_variable_any m_posted;
    std::optional<T> m_pending;
};

} // namespace Ombrelic
