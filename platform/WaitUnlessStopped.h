#pragma once

#include <chrono>
#include <stop_token>

namespace Ombrelic
{

// The pauses of a worker's run: waits for the given time unless a stop is requested, which
// ends the wait at once. False when stopped.
bool WaitUnlessStopped(const std::stop_token& stop, std::chrono::milliseconds duration);

} // namespace Ombrelic
