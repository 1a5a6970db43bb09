#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "metaclear/MetaTagDeleteRun.h"

class QObject;

// Runs the whole-list metadata removal on a thread of its own and turns the run's reports into
// calls queued onto the user-interface thread, in the order the run makes them. The calls are
// delivered through a context object (the page), which must outlive the worker: once it is gone,
// Qt drops whatever was still queued for it.
//
// The completion box is the one report the run waits for. The worker waits for its answer or
// for a stop request, whichever comes first, so Stop() on the user-interface thread never waits
// for a call that thread would have to run itself.
class MetaDelWorker
{
  public:
    // What the page shows; each is called on the user-interface thread. `complete` returns when
    // the completion box was closed. `finished` comes last, with the number of rows passed.
    struct UiCalls {
        std::function<void()> show;
        std::function<void(int)> setRange;
        std::function<void(int)> setPos;
        std::function<void(int nFailed)> complete;
        std::function<void()> hide;
        std::function<void(std::int32_t)> finished;
    };

    explicit MetaDelWorker(QObject* context);
    ~MetaDelWorker();
    MetaDelWorker(const MetaDelWorker&) = delete;
    MetaDelWorker& operator=(const MetaDelWorker&) = delete;

    // Starts a run over the first nRows records. The records are read by the worker until
    // `finished` was delivered (or Stop() returned): the caller must not change them before.
    // False, starting nothing, while a run is active.
    bool Start(const KVX::KVX_Util::KVX_SyncArray<Ombrelic::_IMAGELIST>& records,
               std::int32_t nRows, std::string strSavePath, UiCalls calls,
               Ombrelic::MetaTagDeleteWaits waits = {});

    // From Start until `finished` was delivered on the user-interface thread.
    bool IsRunning() const { return m_bRunning; }

    // True while the worker waits for the completion box to be answered.
    bool IsAwaitingCompletion() const { return m_bAwaitingCompletion.load(); }

    // Asks the run to stop and waits for the thread to end. A stopped run shows no completion
    // box, writes no further file and leaves no half-written one; its `hide` is still queued,
    // `finished` is not.
    void Stop();

  private:
    Ombrelic::MetaTagDeleteCallbacks MakeCallbacks(std::stop_token stop, const UiCalls& calls);
    // Queues fn onto the context's thread; dropped when the context is gone.
    void Post(std::function<void()> fn) const;

    QObject* m_context;
    std::jthread m_thread;
    bool m_bRunning = false;
    std::atomic<bool> m_bAwaitingCompletion{false};
};
