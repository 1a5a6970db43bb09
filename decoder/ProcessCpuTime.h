#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace Ombrelic
{

// Processor time, user and system, that the process `pid` has used so far, as /proc shows it to
// the process's owner; nothing when it cannot be read (the process is gone, /proc is missing).
std::optional<std::chrono::milliseconds> ProcessCpuTime(pid_t pid);

} // namespace Ombrelic
