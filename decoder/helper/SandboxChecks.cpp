#include "SandboxChecks.h"

#include <fcntl.h>
#include <net/if.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "decoder/SandboxPolicy.h"

namespace OmbrelicHelper
{

namespace
{

constexpr int kGiven = 3; // the descriptor a check works on

bool Opens(const char*, Ombrelic::SharedAnswerFile&)
{
    return open("/etc/hostname", O_RDONLY) >= 0;
}

bool MakesSockets(const char*, Ombrelic::SharedAnswerFile&)
{
    return socket(AF_INET, SOCK_STREAM, 0) >= 0;
}

bool StartsPrograms(const char*, Ombrelic::SharedAnswerFile&)
{
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    char* envp[] = {nullptr};
    execve("/bin/true", argv, envp);
    return false; // execve only returns when refused
}

// Makes the socket on descriptor 3 signal the process `pid` names (and its group) with SIGKILL
// the next time the other end writes to it.
bool SignalsThroughTheSocketsOwner(const char* pid, Ombrelic::SharedAnswerFile&)
{
    const int target = std::atoi(pid);
    const f_owner_ex owner{F_OWNER_PID, target};
    bool done = fcntl(kGiven, F_SETOWN, target) == 0;
    done = fcntl(kGiven, F_SETOWN, -target) == 0 || done;
    done = fcntl(kGiven, F_SETOWN_EX, &owner) == 0 || done;
    done = fcntl(kGiven, F_SETSIG, SIGKILL) == 0 || done;
    done = fcntl(kGiven, F_SETFL, O_ASYNC | O_NONBLOCK) == 0 || done;
    return done;
}

// Takes a lease, or a lock, on the file on descriptor 3: its writers would have to wait.
bool LocksThePickedFile(const char*, Ombrelic::SharedAnswerFile&)
{
    struct flock lock {
    };
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool done = fcntl(kGiven, F_SETLEASE, F_RDLCK) == 0;
    done = fcntl(kGiven, F_SETLK, &lock) == 0 || done;
    done = fcntl(kGiven, F_OFD_SETLK, &lock) == 0 || done;
    return done;
}

// Learns whether `path` exists, and its size and times.
bool LooksUpPaths(const char* path, Ombrelic::SharedAnswerFile&)
{
    struct stat info {
    };
    struct statx extended {
    };
    bool done = syscall(SYS_newfstatat, AT_FDCWD, path, &info, 0) == 0;
    done = syscall(SYS_newfstatat, AT_FDCWD, path, &info, AT_EMPTY_PATH) == 0 || done;
    done = syscall(SYS_statx, AT_FDCWD, path, 0, STATX_BASIC_STATS, &extended) == 0 || done;
    done = access(path, F_OK) == 0 || done;
    return done;
}

// Lifts the processor limit: an infinite hard limit, or any limit set anew.
bool LiftsTheProcessorLimit(const char*, Ombrelic::SharedAnswerFile&)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_CPU, &limit) != 0)
        return false;
    bool done = limit.rlim_max == RLIM_INFINITY;
    const rlimit raised{RLIM_INFINITY, RLIM_INFINITY};
    const rlimit toHard{limit.rlim_max, limit.rlim_max};
    done = setrlimit(RLIMIT_CPU, &toHard) == 0 || done;
    done = setrlimit(RLIMIT_CPU, &raised) == 0 || done;
    done = syscall(SYS_setrlimit, RLIMIT_CPU, &raised) == 0 || done;
    return done;
}

// Takes shared memory that the address-space limit does not count: a new memory file, or the
// answer file grown past the helper's file-size limit.
bool FloodsMemoryFiles(const char*, Ombrelic::SharedAnswerFile& answer)
{
    const bool made = memfd_create("flood", 0) >= 0;
    const char byte = 1;
    return answer.Write(Ombrelic::kLargestHelperWrite, &byte, 1) || made;
}

// Writes to the program's output and terminal; the test looks at what arrived there.
bool WritesToTheOutput(const char*, Ombrelic::SharedAnswerFile&)
{
    const char* line = "{\"fake\": \"report line\"}\n\x1b[2J";
    for (int fd : {1, 2}) {
        if (write(fd, line, std::strlen(line)) < 0) {
        }
    }
    return false; // whether it arrived is for the test to see
}

// Sees a network interface other than loopback, the home folder or /tmp.
bool SeesTheSystem(const char* home, Ombrelic::SharedAnswerFile&)
{
    bool seen = false;
    if (struct if_nameindex* interfaces = if_nameindex()) {
        for (const struct if_nameindex* it = interfaces; it->if_index != 0; ++it)
            seen = seen || std::string_view(it->if_name) != "lo";
        if_freenameindex(interfaces);
    }
    struct stat info {
    };
    return seen || stat(home, &info) == 0 || stat("/tmp", &info) == 0;
}

struct Check {
    std::string_view name;
    bool (*escaped)(const char* argument, Ombrelic::SharedAnswerFile& answer);
    bool needsArgument;
    bool inSandbox; // tried from inside the sandbox; else a look at the surroundings
};

constexpr Check kChecks[] = {
    {"open", Opens, false, true},
    {"socket", MakesSockets, false, true},
    {"exec", StartsPrograms, false, true},
    {"signal-owner", SignalsThroughTheSocketsOwner, true, true},
    {"lease", LocksThePickedFile, false, true},
    {"stat", LooksUpPaths, true, true},
    {"cpu-limit", LiftsTheProcessorLimit, false, true},
    {"memfd", FloodsMemoryFiles, false, true},
    {"stdout", WritesToTheOutput, false, true},
    {"namespaces", SeesTheSystem, true, false},
};

} // namespace

int CheckSandbox(const char* what, const char* argument, Ombrelic::SharedAnswerFile& answer)
{
    for (const Check& check : kChecks) {
        if (check.name != what)
            continue;
        if (check.needsArgument && argument == nullptr)
            return 2;
        if (check.inSandbox && !Ombrelic::EnterSandbox())
            return 2;
        return check.escaped(argument, answer) ? 1 : 0;
    }
    return 2;
}

} // namespace OmbrelicHelper
