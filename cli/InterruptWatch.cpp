#include "cli/InterruptWatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>

namespace Ombrelic::Cli
{

InterruptWatch::InterruptWatch()
{
    sigemptyset(&m_signals);
    // A signal the program was started to ignore (nohup) stays ignored.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {
        };
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&m_signals, signal);
    }
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_before);
    m_signalFd.reset(signalfd(-1, &m_signals, SFD_CLOEXEC));
    m_wake.reset(eventfd(0, EFD_CLOEXEC));
    if (m_signalFd && m_wake)
        m_thread = std::thread([this] { Watch(); });
    else // no watch: the signals keep their default action
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

InterruptWatch::~InterruptWatch()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        while (write(m_wake.get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    // A signal that came after the watch ended is delivered now, with its default action.
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

void InterruptWatch::Watch()
{
    for (;;) {
        pollfd fds[2] = {{m_signalFd.get(), POLLIN, 0}, {m_wake.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        signalfd_siginfo info{};
        if (read(m_signalFd.get(), &info, sizeof info) != static_cast<ssize_t>(sizeof info))
            continue;
        const auto signal = static_cast<int>(info.ssi_signo);
        int none = 0;
        if (m_signal.compare_exchange_strong(none, signal)) {
            m_stop.request_stop();
            continue;
        }
        // A second signal: the default action, at once (unblocked on this thread only).
        std::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(signal);
    }
}

std::string InterruptedText(int signal)
{
    const char* name = signal == SIGINT    ? "SIGINT"
                       : signal == SIGTERM ? "SIGTERM"
                       : signal == SIGHUP  ? "SIGHUP"
                                           : "a signal";
    return std::string("interrupted by ") + name;
}

} // namespace Ombrelic::Cli
