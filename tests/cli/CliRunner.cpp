/*
 * Runs a command-line program as a child process, collects its output and reports how it ended.
 * RunCli sets up a pipe for stdout and a pipe or pseudo-terminal for stderr, spawns the child and
 * passes the reading ends to Drain. The child is reaped only after Drain returns, so one with much
 * to print cannot block on a full pipe while the parent merely waits for its exit. CliHome
 * supplies an environment that can be extended before it goes to RunCli.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/UniqueFd.h"

extern char** environ;

namespace CliTest
{

namespace
{

using Ombrelic::UniqueFd;

void Pipe(UniqueFd& readEnd, UniqueFd& writeEnd)
{
    int ends[2];
    // O_CLOEXEC keeps these descriptors out of spawned programs; the child gets its streams as
    // dup2 copies, which do not carry the flag.
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
}

std::vector<std::string> Environment(const std::map<std::string, std::string>& extra)
{
    std::map<std::string, std::string> all;
    // Splits at the first '=' alone, so `A=b=c` gives the name A and the value `b=c`; an entry
    // without '=' is dropped.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto eq = text.find('=');
        if (eq != std::string::npos)
            all[text.substr(0, eq)] = text.substr(eq + 1);
    }
    // Nothing of the test machine's own deployment reaches the program unless a test says so.
    all.erase("OMBRELIC_CONFIG");
    // Merged last, so a test's value replaces an inherited one and can bring back the variable
    // erased above.
    for (const auto& [key, value] : extra)
        all[key] = value;
    std::vector<std::string> entries;
    for (const auto& [key, value] : all)
        entries.push_back(key + "=" + value);
    return entries;
}

// Reads both ends until each is closed (a terminal's end reports EIO once the program is gone);
// false when the deadline (if any) passes first.
bool Drain(int outFd, std::string& out, int errFd, std::string& err,
           std::optional<std::chrono::steady_clock::time_point> deadline)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        int waitMs = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            // The cast dropped the fraction of a millisecond, so one is added: with 2.7 ms left
            // poll waits up to 3 ms instead of waking just short of the deadline.
            waitMs = static_cast<int>(left.count()) + 1;
        }
        if (poll(fds, 2, waitMs) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll");
        }
        // After a poll timeout both revents are 0, nothing is read, and the deadline check at the
        // top of the loop ends the call.
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll skips a negative descriptor. Left in place, a closed end would be reported
                // ready again each round and counted down twice.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

} // namespace

std::vector<std::string> CliRun::OutLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

CliRun RunCli(const std::vector<std::string>& args, const CliSetup& setup)
{
    UniqueFd outRead, outWrite, errRead, errWrite;
    Pipe(outRead, outWrite);
    if (setup.beforeReading)
        fcntl(outWrite.get(), F_SETPIPE_SZ, 4096);
    if (setup.bStderrTerminal) {
        int master = -1;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        errRead.reset(master);
        errWrite.reset(slave);
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
    } else {
        Pipe(errRead, errWrite);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
    if (!setup.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, setup.workingFolder.c_str());

    const std::string program = setup.program.empty() ? OMBRELIC_CLI : setup.program;
    std::vector<std::string> argvText = setup.wrapper;
    argvText.push_back(program);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argvText, which must stay unchanged until posix_spawn has returned;
    // the same holds for envText below.
    for (std::string& text : argvText)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = Environment(setup.env);
    std::vector<char*> envp;
    for (std::string& text : envText)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    // The program starts with the signals a terminal sends at their default action, as from a
    // shell, even when the tests run in the background (where SIGINT is ignored).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn does not search PATH, and it returns its error number. The file started is the
    // wrapper's first word if there is a wrapper, else the program itself.
    const int spawned =
        posix_spawn(&pid, argvText[0].c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    // The parent's writing ends must be closed before reading: while one is open the stream never
    // ends, and Drain would wait on after the child has exited.
    outWrite.reset();
    errWrite.reset();

    CliRun run;
    if (setup.beforeReading)
        setup.beforeReading(pid, outRead.get());
    // The clock starts after beforeReading has returned, so time spent in that callback does not
    // count against the limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (setup.timeoutSeconds > 0)
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeoutSeconds);
    if (!Drain(outRead.get(), run.out, errRead.get(), run.err, deadline)) {
        run.bTimedOut = true;
        kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.maxRssKiB = usage.ru_maxrss;
    // An exit with 3 gives status 3 and signal 0; an end by SIGKILL gives status -1 and signal 9.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

// `dir` is declared before the two strings, so the temporary folder exists when their paths are
// built from it.
CliHome::CliHome() : documents(dir.file("Documents")), pictures(dir.file("Pictures"))
{
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(dir.file("config"));
}

CliSetup CliHome::Setup() const
{
    CliSetup setup;
    // Without a user-dirs.dirs in the configuration folder the XDG documents and pictures
    // folders are $HOME/Documents and $HOME/Pictures.
    setup.env = {{"HOME", dir.path().string()},
                 {"XDG_CONFIG_HOME", dir.file("config")},
                 {"XDG_DATA_HOME", dir.file("data")},
                 {"XDG_CACHE_HOME", dir.file("cache")}};
    return setup;
}

} // namespace CliTest
