#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace Ombrelic
{

// The cores this process may run on: its affinity mask (as `taskset` sets it), else what the
// system reports; at least 1.
unsigned UsableCores();

// Runs a list of items on `nWorkers` threads of its own and hands the results back in order:
//  - prepare(i) gives item i's input, on the calling thread, in the order of i, at most `window`
//    items ahead of the one being consumed (so that what must be drawn or read in order, on one
//    thread, is);
//  - work(input, worker) makes its result on a worker; `worker` (below nWorkers) names the
//    thread, so that it can keep scratch memory of its own from one item to the next; the input
//    is let go of before the result is handed over;
//  - consume(i, result) takes it on the calling thread in the order of i; false ends the run.
// When the run ends early (consume said false, or threw), nothing more is prepared or started,
// the workers stop after their current item, and the results not consumed are dropped (their
// destructors run). A thread the system will not start means fewer workers; with none at all,
// the calling thread does the work itself, item by item. Returns the number of items consumed,
// the one that ended the run included.
template <typename Input, typename Result, typename Prepare, typename Work, typename Consume>
std::size_t RunPreparedInOrder(std::size_t count, unsigned nWorkers, std::size_t window,
                               Prepare prepare, Work work, Consume consume)
{
    if (count == 0)
        return 0;
    window = std::clamp<std::size_t>(window, 1, count);
    struct Slot {
        std::optional<Input> input;
        std::optional<Result> result;
    };
    // Item i lives in slot i % window from its preparation to its consumption: item i + window
    // is prepared only once item i is consumed.
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nPrepared = 0; // written by the calling thread only, under the lock
    std::size_t nextToStart = 0;
    bool bStop = false;

    auto run = [&](unsigned worker) {
        for (;;) {
            std::optional<Input> input;
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return bStop || nextToStart < nPrepared; });
                if (bStop)
                    return;
                i = nextToStart++;
                input.emplace(std::move(*slots[i % window].input));
                slots[i % window].input.reset();
            }
            std::optional<Result> result;
            result.emplace(work(*input, worker));
            input.reset();
            {
                const std::lock_guard lock(mutex);
                slots[i % window].result.emplace(std::move(*result));
            }
            changed.notify_all();
        }
    };
    struct Stopper {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& bStop;
        std::vector<std::jthread> threads;
        ~Stopper()
        {
            {
                const std::lock_guard lock(mutex);
                bStop = true;
            }
            changed.notify_all();
            threads.clear(); // joins
        }
    } stopper{mutex, changed, bStop, {}};
    for (unsigned worker = 0; worker < nWorkers; ++worker) {
        try {
            stopper.threads.emplace_back(run, worker);
        } catch (const std::system_error&) {
            break; // no room for another thread (EAGAIN): the ones started do the work
        }
    }
    if (stopper.threads.empty()) {
        for (std::size_t i = 0; i < count; ++i) {
            std::optional<Result> result;
            {
                Input input = prepare(i);
                result.emplace(work(input, 0u));
            }
            if (!consume(i, *result))
                return i + 1;
        }
        return count;
    }

    for (std::size_t i = 0; i < count; ++i) {
        while (nPrepared < count && nPrepared < i + window) {
            Input input = prepare(nPrepared);
            {
                const std::lock_guard lock(mutex);
                slots[nPrepared % window].input.emplace(std::move(input));
                ++nPrepared;
            }
            changed.notify_all();
        }
        std::optional<Result> result;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slots[i % window].result.has_value(); });
            result.emplace(std::move(*slots[i % window].result));
            slots[i % window].result.reset();
        }
        if (!consume(i, *result))
            return i + 1;
    }
    return count;
}

// RunPreparedInOrder with the index for input: work(i, worker) on the workers, at most `window`
// items ahead of the one being consumed, consume(i, result) in the order of i, every item.
template <typename Result, typename Work, typename Consume>
void RunInOrder(std::size_t count, unsigned nWorkers, std::size_t window, Work work,
                Consume consume)
{
    RunPreparedInOrder<std::size_t, Result>(
        count, nWorkers, window, [](std::size_t i) { return i; },
        [&work](std::size_t i, unsigned worker) { return work(i, worker); },
        [&consume](std::size_t i, Result& result) {
            consume(i, result);
            return true;
        });
}

} // namespace Ombrelic
