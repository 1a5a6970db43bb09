/*
 * Checks how a helper's life depends on the thread, program and decoder that use it, and whether
 * it runs in namespaces. The lifetime tests decode a picture to get a running helper, note its
 * process id, then end, idle or kill something and compare ids or poll until the process is gone.
 * Hooks set in the options before the decoder is built record lost helpers and log lines.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DecoderTestSupport.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "decoder/SandboxDecoder.h"

using Ombrelic::SandboxDecoder;
using OmbrelicTest::Fixture;
using OmbrelicTest::TempDir;
using namespace std::chrono_literals;

TEST(HelperLife, HelperStartedForAThreadThatEndedKeepsServing)
{
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    int lost = 0;
    options.afterHelperLost = [&lost](int) { ++lost; };
    SandboxDecoder sandbox(options);
    // Linux sends the parent-death signal when the thread that created the child ends, even if its
    // process lives on. Joining here makes sure the asking thread has ended before the checks
    // below.
    std::thread([&sandbox] { EXPECT_TRUE(sandbox.DecodeFile(Fixture("plain.png"))); }).join();
    const pid_t helper = sandbox.HelperPid();
    ASSERT_GT(helper, 0);
    // A helper started from that thread would get its parent-death signal now.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(sandbox.DecodeFile(Fixture("plain.png")));
    EXPECT_EQ(sandbox.HelperPid(), helper);
    EXPECT_EQ(lost, 0);
}

TEST(HelperLife, HelperThatIgnoresItsSocketEndsWithTheProgram)
{
    TempDir dir;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The "program": starts a helper that answers and then takes no notice of anything, tells
    // its process id and ends without stopping it.
    const pid_t program = fork();
    if (program == 0) {
        close(ends[0]);
        SandboxDecoder::Options options;
        options.helperPath = DecoderTest::FakeHelper(dir, "spins-after-answer");
        SandboxDecoder sandbox(options);
        const bool decoded = sandbox.DecodeFile(Fixture("plain.png")).has_value();
        // -1 reports a failed decode, which the parent's check for a positive id turns into a test
        // failure.
        const pid_t helper = decoded ? sandbox.HelperPid() : -1;
        if (write(ends[1], &helper, sizeof helper) != sizeof helper)
            _exit(1);
        // _exit runs no destructors, so the decoder gets no chance to stop its helper.
        _exit(0);
    }
    // While the parent held its own write end, read could block forever after a child that wrote
    // nothing.
    close(ends[1]);
    pid_t helper = -1;
    ASSERT_EQ(read(ends[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
    close(ends[0]);
    ASSERT_GT(helper, 0);
    int status = 0;
    // Once the program is reaped it has certainly ended, so the wait for the helper starts from
    // there. The helper is not this process's child and cannot be waited for directly, hence the
    // polling.
    ASSERT_EQ(waitpid(program, &status, 0), program);
    if (!DecoderTest::Eventually([helper] { return DecoderTest::Gone(helper); })) {
        ADD_FAILURE() << "the helper outlived its program";
        DecoderTest::KillProcess(helper);
    }
}

TEST(HelperLife, HelperThatUsesTheProcessorWithNothingToDoIsEnded)
{
    TempDir dir;
    SandboxDecoder::Options options;
    options.helperPath = DecoderTest::FakeHelper(dir, "spins-after-answer");
    std::atomic<int> lostBy{0};
    options.afterHelperLost = [&lostBy](int status) {
        // Tells three outcomes apart: a signal number, -1 for an ordinary exit, and 0 if the hook
        // never ran.
        lostBy = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    };
    SandboxDecoder sandbox(options);
    ASSERT_TRUE(sandbox.DecodeFile(Fixture("plain.png")));
    const pid_t spinner = sandbox.HelperPid();
    // Nothing more is asked; the decoder's own watch ends it.
    EXPECT_TRUE(DecoderTest::Eventually([&sandbox] { return sandbox.HelperPid() == -1; }));
    EXPECT_EQ(lostBy, SIGKILL);
    EXPECT_TRUE(DecoderTest::Eventually([spinner] { return DecoderTest::Gone(spinner); }));
    // The next picture gets a new helper.
    EXPECT_TRUE(sandbox.DecodeFile(Fixture("plain.png")));
    EXPECT_NE(sandbox.HelperPid(), spinner);
}

TEST(HelperLife, WithoutNamespacesTheDecoderSaysSoOnceAndStillDecodes)
{
    for (const std::string bubblewrap : {"", "/nonexistent/bwrap"}) {
        SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
        options.bubblewrapPath = bubblewrap;
        std::vector<std::string> lines;
        options.log = [&lines](const std::string& line) { lines.push_back(line); };
        SandboxDecoder sandbox(options);
        // Each kill forces the next decode to start another helper. With the decode after the loop
        // that makes three helpers, yet one log line: the message belongs to the decoder, not to
        // each start.
        for (int helper = 0; helper < 2; ++helper) {
            ASSERT_TRUE(sandbox.DecodeFile(Fixture("plain.png"))) << bubblewrap;
            EXPECT_FALSE(sandbox.HelperInNamespaces()) << bubblewrap;
            const pid_t pid = sandbox.HelperPid();
            DecoderTest::KillProcess(pid);
            ASSERT_TRUE(DecoderTest::Eventually([pid] { return DecoderTest::Gone(pid); }));
        }
        EXPECT_TRUE(sandbox.DecodeFile(Fixture("plain.png"))) << bubblewrap;
        ASSERT_EQ(lines.size(), 1u) << bubblewrap;
        EXPECT_NE(lines[0].find("system-call filter only"), std::string::npos);
    }
}

TEST(HelperLife, HelperRunsInNamespacesWhereBwrapCanMakeThem)
{
    if (!DecoderTest::BubblewrapCanMakeNamespaces())
        GTEST_SKIP() << "bwrap cannot make namespaces here";
    SandboxDecoder::Options options = OmbrelicTest::HelperOptions();
    std::vector<std::string> lines;
    options.log = [&lines](const std::string& line) { lines.push_back(line); };
    SandboxDecoder sandbox(options);
    ASSERT_TRUE(sandbox.DecodeFile(Fixture("plain.png")));
    EXPECT_TRUE(sandbox.HelperInNamespaces());
    // An empty log is the counterpart of the single line expected when namespaces are not to be
    // had.
    EXPECT_TRUE(lines.empty());
}
