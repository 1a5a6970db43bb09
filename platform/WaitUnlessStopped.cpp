/*
 * Sleeps on a condition variable that a stop token can wake.
 */
#include "platform/WaitUnlessStopped.h"

#include <condition_variable>
#include <mutex>

namespace Ombrelic
{

bool WaitUnlessStopped(const std::stop_token& stop, std::chrono::milliseconds duration)
{
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock lock(mutex);
    // The predicate stays false, so a spurious wake-up goes back to waiting; the time-out or a
    // stop ends it.
    wakeUp.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

} // namespace Ombrelic
