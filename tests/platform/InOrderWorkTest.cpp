#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/InOrderWork.h"

using Ombrelic::RunInOrder;
using Ombrelic::RunPreparedInOrder;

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

// Inputs are prepared on the calling thread, in order, never more than the window ahead of the
// item being consumed; each worker gets the input prepared for its item.
TEST(RunPreparedInOrder, PreparesInOrderOnTheCallingThreadWithinTheWindow)
{
    const struct {
        std::size_t count;
        unsigned nWorkers;
        std::size_t window;
    } cases[] = {{1, 1, 1}, {25, 1, 1}, {25, 3, 2}, {40, 4, 9}, {7, 4, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " items, " << c.nWorkers << " workers, "
                                          << c.window << " ahead");
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::size_t> prepared;
        std::vector<std::size_t> consumed;
        bool bOtherThread = false;
        bool bBeyondWindow = false;
        const std::size_t nConsumed = RunPreparedInOrder<std::string, std::string>(
            c.count, c.nWorkers, c.window,
            [&](std::size_t i) {
                bOtherThread = bOtherThread || std::this_thread::get_id() != caller;
                bBeyondWindow = bBeyondWindow || i >= consumed.size() + c.window;
                prepared.push_back(i);
                return "item " + std::to_string(i);
            },
            [](std::string& input, unsigned) {
                if (input == "item 0")
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return input + " made";
            },
            [&](std::size_t i, std::string& result) {
                EXPECT_EQ(result, "item " + std::to_string(i) + " made");
                consumed.push_back(i);
                return true;
            });
        EXPECT_EQ(nConsumed, c.count);
        ASSERT_EQ(prepared.size(), c.count);
        ASSERT_EQ(consumed.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(prepared[i], i);
            EXPECT_EQ(consumed[i], i);
        }
        EXPECT_FALSE(bOtherThread);
        EXPECT_FALSE(bBeyondWindow);
    }
}

// A consumer that says no more ends the run there: nothing is prepared after it, and every
// result made ahead and not consumed is dropped before the run returns.
TEST(RunPreparedInOrder, AConsumerThatSaysNoMoreEndsTheRunAndDropsWhatWasMadeAhead)
{
    struct Made {
        explicit Made(std::atomic<int>& live) : pLive(&live) { ++*pLive; }
        Made(Made&& other) noexcept : pLive(std::exchange(other.pLive, nullptr)) {}
        Made& operator=(Made&&) = delete;
        ~Made()
        {
            if (pLive != nullptr)
                --*pLive;
        }
        std::atomic<int>* pLive;
    };
    for (const unsigned nWorkers : {0u, 1u, 4u}) {
        SCOPED_TRACE(::testing::Message() << nWorkers << " workers");
        std::atomic<int> live{0};
        std::size_t nPrepared = 0;
        int nLiveAtEnd = -1;
        const std::size_t nConsumed = RunPreparedInOrder<std::size_t, Made>(
            100, nWorkers, 8,
            [&](std::size_t i) {
                ++nPrepared;
                return i;
            },
            [&](std::size_t&, unsigned) { return Made(live); },
            [&](std::size_t i, Made&) {
                nLiveAtEnd = live.load();
                return i < 4;
            });
        EXPECT_EQ(nConsumed, 5u);
        EXPECT_LE(nPrepared, 5u + 8u);
        EXPECT_GE(nLiveAtEnd, 1);
        EXPECT_EQ(live.load(), 0);
    }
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
