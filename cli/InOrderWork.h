#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace Ombrelic::Cli
{

// Runs work(i, worker) for every i below `count` on `nWorkers` threads of its own, at most
// `window` items ahead of the one being consumed, and hands each result to consume(i, result) on
// the calling thread in the order of i. `worker` (below nWorkers) names the thread, so that it
// can keep scratch memory of its own from one item to the next. A thread the system will not
// start means fewer workers; with none at all, the calling thread does the work itself, item by
// item. Returns when every item is consumed; should consume throw, the workers stop after their
// current item.
template <typename Result, typename Work, typename Consume>
void RunInOrder(std::size_t count, unsigned nWorkers, std::size_t window, Work work,
                Consume consume)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Result>> results(count);
    std::size_t nextToStart = 0;
    std::size_t nConsumed = 0;
    bool bStop = false;

    auto run = [&](unsigned worker) {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    return bStop || nextToStart >= count || nextToStart < nConsumed + window;
                });
                if (bStop || nextToStart >= count)
                    return;
                i = nextToStart++;
            }
            Result result = work(i, worker);
            {
                const std::lock_guard lock(mutex);
                results[i].emplace(std::move(result));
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
            Result result = work(i, 0u);
            consume(i, result);
        }
        return;
    }

    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return results[i].has_value(); });
            result = std::move(results[i]);
            results[i].reset();
            ++nConsumed;
        }
        changed.notify_all();
        consume(i, *result);
    }
}

} // namespace Ombrelic::Cli
