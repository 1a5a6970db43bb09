/*
 * Runs the real decoder program in a self-check mode in which it attempts forbidden things itself,
 * and reads the outcome from the command's result, 0 meaning that everything was refused. The
 * first test sets up targets outside the helper, namely a sleeping child, a socket pair, an open
 * file and a pipe, and afterwards looks at them from this side too. The second runs one check
 * inside bubblewrap's namespaces and again outside them, to show that the difference comes from
 * the namespaces.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DecoderTestSupport.h"
#include "TestFiles.h"
#include "decoder/HelperCommand.h"
#include "platform/UniqueFd.h"

using Ombrelic::UniqueFd;
using OmbrelicTest::Fixture;
using OmbrelicTest::TempDir;

namespace
{

int CheckSandbox(const std::string& what, const std::string& argument = "", int given = -1,
                 int output = -1)
{
    // An argument that is empty is left off, so the program sees a shorter command line and not a
    // blank last argument.
    std::vector<std::string> command = {OMBRELIC_DECODER, "--check-sandbox", what};
    if (!argument.empty())
        command.push_back(argument);
    return DecoderTest::RunCommand(command, given, output);
}

// A child that sleeps until it is killed.
class SleepingChild
{
  public:
    SleepingChild() : m_pid(fork())
    {
        // The child must never leave this constructor, or a second copy of the test program would
        // carry on. The loop is there because pause returns after a handled signal.
        if (m_pid == 0) {
            for (;;)
                pause();
        }
    }
    ~SleepingChild()
    {
        // If fork failed the pid is -1, and kill with -1 would signal every process this user may
        // signal.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    // With WNOHANG, waitpid returns 0 as long as the child is still running.
    bool Alive() const { return waitpid(m_pid, nullptr, WNOHANG) == 0; }

  private:
    pid_t m_pid;
};

std::string Home()
{
    const char* home = std::getenv("HOME");
    // An unset or relative HOME cannot serve as a folder to look for, so the fixtures' path takes
    // its place.
    return home != nullptr && *home == '/' ? home : Fixture("");
}

} // namespace

TEST(SandboxEscapes, HelperTakenOverIsRefusedEveryEscape)
{
    SleepingChild child;
    ASSERT_GT(child.Pid(), 0);
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    // Both ends stay open in this process. The write further down therefore still has a peer after
    // the helper has gone.
    const UniqueFd ours(ends[0]), theirs(ends[1]);
    TempDir dir;
    const std::string picked = dir.file("picked.jpg");
    OmbrelicTest::WriteBytes(picked, "picture");
    const UniqueFd pickedFile(open(picked.c_str(), O_RDONLY | O_CLOEXEC));
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    UniqueFd outputRead(output[0]), outputWrite(output[1]);

    const struct {
        const char* what;
        std::string argument;
        int given; // descriptor 3 of the helper
        int output;
    } escapes[] = {
        {"open", "", -1, -1},
        {"socket", "", -1, -1},
        {"exec", "", -1, -1},
        // SIGKILL to the sleeping child when the program next writes a request.
        {"signal-owner", std::to_string(child.Pid()), theirs.get(), -1},
        {"lease", "", pickedFile.get(), -1},
        {"stat", Fixture("plain.png"), -1, -1},
        {"cpu-limit", "", -1, -1},
        {"memfd", "", -1, -1},
        {"stdout", "", -1, outputWrite.get()},
    };
    for (const auto& escape : escapes)
        EXPECT_EQ(CheckSandbox(escape.what, escape.argument, escape.given, escape.output), 0)
            << escape.what;

    // The socket's owner was not set: writing to it signals no one.
    ASSERT_EQ(write(ours.get(), "x", 1), 1);
    EXPECT_TRUE(child.Alive());
    // Nothing the helper wrote to descriptors 1 and 2 reached the pipe.
    outputWrite.reset();
    char byte = 0;
    EXPECT_EQ(read(outputRead.get(), &byte, 1), 0);
}

TEST(SandboxEscapes, InsideItsNamespacesTheHelperSeesNoNetworkNoHomeAndNoTmp)
{
    if (!DecoderTest::BubblewrapCanMakeNamespaces())
        GTEST_SKIP() << "bwrap cannot make namespaces here";
    const std::vector<std::string> check = {"--check-sandbox", "namespaces", Home()};
    EXPECT_EQ(DecoderTest::RunCommand(
                  Ombrelic::HelperCommand(Ombrelic::FindBubblewrap(), OMBRELIC_DECODER, check)),
              0);
    // Outside them the same look sees the home folder and /tmp.
    EXPECT_EQ(DecoderTest::RunCommand(Ombrelic::HelperCommand("", OMBRELIC_DECODER, check)), 1);
}
