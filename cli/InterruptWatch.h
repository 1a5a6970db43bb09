#pragma once

#include <signal.h>

#include <atomic>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/UniqueFd.h"

namespace Ombrelic::Cli
{

// Watches for SIGINT, SIGTERM and SIGHUP while a command writes files, so that the command can
// stop between files, remove its temporary files, say how far it came and exit with 128 + the
// signal. Signals the program was started to ignore stay ignored. The signals are blocked in the
// process and read from a signalfd on a thread of its own; nothing runs in a signal handler. Made
// before any other thread is started (threads take the blocked signals over from the one that
// starts them).
//
// The first signal is noted and asks for a stop; a second one ends the program at once, by the
// signal's own default action (the next run into the folder removes what it left).
class InterruptWatch
{
  public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The signal that came, or 0.
    int Signal() const { return m_signal.load(); }
    bool Interrupted() const { return Signal() != 0; }
    std::stop_token Token() const { return m_stop.get_token(); }

  private:
    void Watch();

    sigset_t m_signals{};
    sigset_t m_before{};
    UniqueFd m_signalFd;
    UniqueFd m_wake; // an eventfd that ends the watch
    std::atomic<int> m_signal{0};
    std::stop_source m_stop;
    std::thread m_thread;
};

// The line that says a command was interrupted: "interrupted by SIGINT".
std::string InterruptedText(int signal);

} // namespace Ombrelic::Cli
