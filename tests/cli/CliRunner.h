#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace CliTest
{

// What one run of the real program gave.
struct CliRun {
    int status = -1;        // exit status; -1 when the program did not exit normally (a signal)
    int signal = 0;         // the signal that ended it, if one did
    std::string out;        // standard output
    std::string err;        // standard error (or what the terminal showed, see below)
    long maxRssKiB = 0;     // the peak resident memory of the program and the helpers it waited for
    bool bTimedOut = false; // killed for running past CliSetup::timeoutSeconds

    std::vector<std::string> OutLines() const;
};

// How to run it: extra environment variables (on top of the test's own, whose sanitizer options
// the program inherits), a working folder, and whether its stderr is a terminal (a
// pseudo-terminal whose output lands in `err`).
struct CliSetup {
    std::map<std::string, std::string> env;
    std::string workingFolder;
    bool bStderrTerminal = false;
    std::string program;    // another copy of the program; empty: the one built with the tests
    int timeoutSeconds = 0; // > 0: the program is killed past this (a hang fails, not hangs)
    // Called with the program's process id and the reading end of its standard output before
    // that is read. The output is then a pipe of the smallest size (one page), so that a program
    // with more to say waits for the reader: it is still running, mid-way, when this is called.
    std::function<void(pid_t pid, int stdoutFd)> beforeReading;
    // A command the program is run by: the program's path and arguments follow these words (the
    // first an absolute path), as with `unshare -r ...`.
    std::vector<std::string> wrapper;
};

// Runs ombrelic-cli (the one built with the tests) with the arguments, stdin from /dev/null,
// and waits for it.
CliRun RunCli(const std::vector<std::string>& args, const CliSetup& setup = {});

// A home of the program's own for a test: HOME and the XDG folders point into a temporary folder
// that holds Documents and Pictures, so that the default folders never reach the real ones.
struct CliHome {
    CliHome();

    OmbrelicTest::TempDir dir;
    std::string documents; // <dir>/Documents
    std::string pictures;  // <dir>/Pictures

    CliSetup Setup() const;
};

} // namespace CliTest
