#pragma once

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>
#include <utility>

#include "model/ProgressReport.h"

class QObject;

namespace KVX::KVX_Frame
{

// Runs a page's background work on a thread of its own, one run at a time, and turns the run's
// reports into calls queued onto the user-interface thread, in the order the run makes them. The
// calls are delivered through a context object (the page), which must outlive the worker: once it
// is gone, Qt drops whatever was still queued for it. A page's worker is stopped and joined with
// the page at the latest (the destructor).
//
// A run is one threaded entry: it works on the worker's thread, honours the stop token and returns
// its finished call, which is queued after every call the run made and ends IsRunning() on the
// user-interface thread. A box the run waits for (PostAndWait) is waited for until it was answered
// or a stop is requested, whichever comes first, so Stop() on the user-interface thread never
// waits for a call that thread would have to run itself.
class PageWorker
{
  public:
    using UiCall = std::function<void()>;
    using Run = std::function<UiCall(std::stop_token)>;

    explicit PageWorker(QObject* context);
    ~PageWorker();
    PageWorker(const PageWorker&) = delete;
    PageWorker& operator=(const PageWorker&) = delete;

    // Starts the run on the worker's thread. False, starting nothing, while a run is active.
    bool Start(Run run);

    // From Start until the finished call was delivered on the user-interface thread, or Stop().
    bool IsRunning() const { return m_bRunning; }

    // True while the run waits for a box to be answered (PostAndWait).
    bool IsAwaitingCompletion() const { return m_bAwaitingCompletion.load(); }

    // Asks the run to stop and waits for its thread to end. The calls the run queued are still
    // delivered while the context lives; its finished call is not queued.
    void Stop();

    // For the run, on the worker's thread. Queues call onto the user-interface thread.
    void Post(UiCall call) const;

    // For the run, on the worker's thread: queues call and waits until it has run (a box: until
    // it was closed) or a stop is requested; a call still queued then does not run any more.
    void PostAndWait(const std::stop_token& stop, UiCall call);

    // For the run: a report that queues each of onUi's calls with its values; empty where onUi
    // is empty.
    template <typename... Args>
    std::function<void(Args...)> Queued(std::function<void(Args...)> onUi) const
    {
        if (!onUi)
            return {};
        return [this, onUi = std::move(onUi)](Args... args) { Post(CallWith(onUi, args...)); };
    }
    Ombrelic::ProgressReport Queued(const Ombrelic::ProgressReport& onUi) const;

    // For the run: a report that waits, as PostAndWait, for onUi to have run with its values (or
    // for the stop); it waits also where onUi is empty.
    template <typename... Args>
    std::function<void(Args...)> Awaited(const std::stop_token& stop,
                                         std::function<void(Args...)> onUi)
    {
        return [this, stop, onUi = std::move(onUi)](Args... args) {
            PostAndWait(stop, CallWith(onUi, args...));
        };
    }

    // A call of fn with copies of the values, which does nothing where fn is empty: what a run
    // hands to the user-interface thread, its finished call among them.
    template <typename... Args, typename... Values>
    static UiCall CallWith(std::function<void(Args...)> fn, Values... values)
    {
        return [fn = std::move(fn), values...] {
            if (fn)
                fn(values...);
        };
    }

  private:
    QObject* m_context;
    std::jthread m_thread;
    bool m_bRunning = false;
    std::atomic<bool> m_bAwaitingCompletion{false};
};

} // namespace KVX::KVX_Frame
