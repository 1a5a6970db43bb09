#pragma once

#include <map>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace CliTest
{

// What one run of the real program gave.
struct CliRun {
    int status = -1;        // exit status; -1 when the program did not exit normally (a signal)
    std::string out;        // standard output
    std::string err;        // standard error (or what the terminal showed, see below)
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
