#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/InOrderWork.h"

using Ombrelic::Cli::RunInOrder;

// Every item is worked once and consumed in its order, never more than the window ahead, with
// the worker numbers in range; the first items are the slowest, so later ones finish first.
TEST(RunInOrder, ConsumesEveryItemInOrderWithinTheWindow)
{
    const struct {
        std::size_t count;
        unsigned nWorkers;
        std::size_t window;
    } cases[] = {{0, 2, 3}, {1, 1, 1}, {25, 1, 1}, {25, 2, 1}, {25, 2, 6}, {40, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " items, " << c.nWorkers << " workers, "
                                          << c.window << " ahead");
        std::atomic<std::size_t> nConsumed{0};
        std::atomic<bool> bBeyondWindow{false};
        std::atomic<bool> bBadWorker{false};
        std::vector<int> nWorked(c.count);
        std::vector<std::size_t> consumed;
        RunInOrder<std::size_t>(
            c.count, c.nWorkers, c.window,
            [&](std::size_t i, unsigned worker) {
                // The pool counts an item consumed just before handing it over.
                if (i > nConsumed.load() + c.window)
                    bBeyondWindow = true;
                if (worker >= c.nWorkers)
                    bBadWorker = true;
                ++nWorked[i];
                if (i < 3)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return i * 10;
            },
            [&](std::size_t i, std::size_t& result) {
                EXPECT_EQ(result, i * 10);
                consumed.push_back(i);
                ++nConsumed;
            });
        ASSERT_EQ(consumed.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(consumed[i], i);
            EXPECT_EQ(nWorked[i], 1) << i;
        }
        EXPECT_FALSE(bBeyondWindow);
        EXPECT_FALSE(bBadWorker);
    }
}

// A consumer that throws ends the run: the workers stop and are joined, the error goes on.
TEST(RunInOrder, AThrowingConsumerStopsTheWorkers)
{
    std::atomic<int> nWorked{0};
    EXPECT_THROW(RunInOrder<int>(
                     1000, 2, 4,
                     [&](std::size_t i, unsigned) {
                         ++nWorked;
                         return static_cast<int>(i);
                     },
                     [](std::size_t i, int&) {
                         if (i == 5)
                             throw std::runtime_error("stop");
                     }),
                 std::runtime_error);
    EXPECT_LE(nWorked.load(), 5 + 4 + 1);
}

// A system that starts no more threads (a limit on processes reached) means fewer workers, or
// none: every item is still worked once and consumed in its order. The limit is set in a child
// process of its own, made another user first where the test runs as root, whom the limit
// spares.
TEST(RunInOrder, WorksEveryItemWhenNoThreadCanStart)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit none{0, 0};
        if ((getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) ||
            setrlimit(RLIMIT_NPROC, &none) != 0)
            _exit(3);
        // The limit holds: no thread starts.
        try {
            std::thread([] {}).join();
            _exit(4);
        } catch (const std::system_error&) {
        }
        std::vector<std::size_t> consumed;
        try {
            RunInOrder<std::size_t>(
                20, 4, 6, [](std::size_t i, unsigned worker) { return i * 10 + worker; },
                [&](std::size_t i, std::size_t& result) {
                    if (result == i * 10)
                        consumed.push_back(i);
                });
        } catch (...) {
            _exit(5);
        }
        for (std::size_t i = 0; i < 20; ++i) {
            if (consumed.size() != 20 || consumed[i] != i)
                _exit(6);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "3: no limit could be set, 4: a thread started anyway, 5: the run threw, 6: items lost";
}
