#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Ombrelic
{

// The one thread that starts a decoder's helpers. A helper is killed when the thread that
// started it ends (its parent-death signal, and bwrap's --die-with-parent), whichever thread
// asked for it: so every helper is started from this thread, which lives as long as the decoder.
// While nothing is to be started it calls `watch` every `period`.
class HelperLauncher
{
  public:
    HelperLauncher(std::chrono::milliseconds period, std::function<void()> watch);
    // Ends the thread, and with it the helpers it started that still run.
    ~HelperLauncher();
    HelperLauncher(const HelperLauncher&) = delete;
    HelperLauncher& operator=(const HelperLauncher&) = delete;

    // Starts the program `command` names (its first word, an absolute path) with an empty
    // environment, /dev/null on descriptors 0 to 2 and `socket` on descriptor 3 (`socket` must
    // be above 3). Its process id, or -1 when it could not be started.
    pid_t Start(const std::vector<std::string>& command, int socket);

  private:
    struct Order {
        const std::vector<std::string>& command;
        int socket;
        std::optional<pid_t> pid;
    };

    void Run(std::stop_token stop);

    const std::chrono::milliseconds m_period;
    const std::function<void()> m_watch;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    Order* m_order = nullptr;
    std::jthread m_thread; // last: it runs on the members above
};

} // namespace Ombrelic
