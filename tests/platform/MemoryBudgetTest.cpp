#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MemoryBudget.h"

using Ombrelic::MemoryBudget;

// Tickets within the total are given at once; one that would pass it waits until enough comes
// back; one larger than the whole total is given when none is out, and then alone.
TEST(MemoryBudget, ATakerWaitsOnlyWhileTheTicketsOutWouldPassTheTotal)
{
    MemoryBudget budget(100);
    MemoryBudget::Ticket first = budget.Take(40);
    MemoryBudget::Ticket second = budget.Take(60); // 100 of 100: at once
    for (const std::uint64_t asked : {std::uint64_t{1}, std::uint64_t{500}}) {
        SCOPED_TRACE(asked);
        std::atomic<bool> given{false};
        std::jthread taker([&] {
            const MemoryBudget::Ticket ticket = budget.Take(asked);
            given = true;
        });
        // Not given while the total is out, however long that is.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(given);
        first.Release();
        if (asked > 60) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(given); // larger than what is left: only once none is out
        }
        second.Release();
        taker.join();
        EXPECT_TRUE(given);
        first = budget.Take(40);
        second = budget.Take(60);
    }
    // A moved ticket is given back once.
    MemoryBudget::Ticket moved = std::move(first);
    moved.Release();
    first.Release();
    MemoryBudget::Ticket again = budget.Take(40);
}

// Many threads taking tickets of many sizes: the tickets out never pass the total, except one
// alone, and every taker is served.
TEST(MemoryBudget, TicketsOutNeverPassTheTotal)
{
    MemoryBudget budget(1000);
    std::mutex mutex;
    std::uint64_t out = 0;
    unsigned nOut = 0;
    bool bPassed = false;
    std::atomic<int> nServed{0};
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (unsigned i = 0; i < 200; ++i) {
                    const std::uint64_t bytes =
                        (t * 97 + i * 31) % 7 == 0 ? 1500u : 50u + (i * 37 + t * 11) % 400;
                    const MemoryBudget::Ticket ticket = budget.Take(bytes);
                    {
                        const std::lock_guard lock(mutex);
                        out += bytes;
                        ++nOut;
                        bPassed = bPassed || (out > budget.Total() && nOut > 1);
                    }
                    std::this_thread::yield();
                    {
                        const std::lock_guard lock(mutex);
                        out -= bytes;
                        --nOut;
                    }
                    ++nServed;
                }
            });
    }
    EXPECT_FALSE(bPassed);
    EXPECT_EQ(nServed, 8 * 200);
}

TEST(MemoryBudget, TheSystemTellsWhatItCanGive)
{
    const std::optional<std::uint64_t> available = Ombrelic::AvailableMemory();
    ASSERT_TRUE(available);
    EXPECT_GT(*available, std::uint64_t{16} << 20);
}
