#include "decoder/HelperLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

namespace Ombrelic
{

namespace
{

constexpr int kHelperSocket = 3;

pid_t Spawn(const std::vector<std::string>& command, int socket)
{
    if (command.empty() || socket <= kHelperSocket)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing the helper writes reaches the program's output or terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_adddup2(&actions, socket, kHelperSocket);
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    char* envp[] = {nullptr}; // the helper inherits nothing from the program's environment
    // No signal the program blocks for its own watch stays blocked in the helper.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

} // namespace

HelperLauncher::HelperLauncher(std::chrono::milliseconds period, std::function<void()> watch)
    : m_period(period), m_watch(std::move(watch)),
      m_thread([this](std::stop_token stop) { Run(std::move(stop)); })
{
}

HelperLauncher::~HelperLauncher()
{
    // The wait in Run takes the stop token, so this wakes it at once rather than after the period.
    // No Start may still be waiting by then.
    m_thread.request_stop();
    m_thread.join();
}

pid_t HelperLauncher::Start(const std::vector<std::string>& command, int socket)
{
    Order order{command, socket, std::nullopt};
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_order == nullptr; }); // one start at a time
    m_order = &order;
    m_changed.notify_all();
    // A failed start sets -1, which is a value too, so the wait ends either way.
    m_changed.wait(lock, [&order] { return order.pid.has_value(); });
    return *order.pid;
}

void HelperLauncher::Run(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        const bool ordered = m_changed.wait_for(lock, stop, m_period, [this] {
            return m_order != nullptr && !m_order->pid.has_value();
        });
        if (ordered) {
            m_order->pid = Spawn(m_order->command, m_order->socket);
            // Cleared under the lock, before Start can return and its order goes out of scope.
            m_order = nullptr;
            m_changed.notify_all();
        } else if (!stop.stop_requested() && m_watch) {
            // Without the lock: the watch takes the decoder's, which a caller of Start holds.
            lock.unlock();
            m_watch();
            // An order placed during the watch is not lost: the next wait checks the predicate
            // before it sleeps.
            lock.lock();
        }
    }
}

} // namespace Ombrelic
