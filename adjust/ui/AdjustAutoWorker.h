#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "adjust/AdjustAutoRun.h"

class QObject;

// Runs the batch over all images ("전체이미지 자동생성") on a thread of its own and turns the
// run's reports into calls queued onto the user-interface thread, in the order the run makes
// them. The calls are delivered through a context object (the page), which must outlive the
// worker.
//
// The completion box is the one report the run waits for: the worker waits for its answer or
// for a stop request, whichever comes first, so Stop() on the user-interface thread never waits
// for a call that thread would have to run itself.
class AdjustAutoWorker
{
  public:
    // What the page shows; each is called on the user-interface thread. `complete` returns when
    // the completion box was closed. `finished` comes last, with what the run came to.
    struct UiCalls {
        std::function<void()> show;
        std::function<void(int)> setRange;
        std::function<void(int)> setPos;
        std::function<void(const Ombrelic::AdjustBatchResult&)> complete;
        std::function<void()> hide;
        std::function<void(const Ombrelic::AdjustBatchResult&)> finished;
    };

    explicit AdjustAutoWorker(QObject* context);
    ~AdjustAutoWorker();
    AdjustAutoWorker(const AdjustAutoWorker&) = delete;
    AdjustAutoWorker& operator=(const AdjustAutoWorker&) = delete;

    // Starts a batch over the job's records. Their bitmaps are read by the worker until
    // `finished` was delivered (or Stop() returned): the caller must not unload them before.
    // `switches` is called on the worker's thread, once for every copy, and must not touch a
    // widget. False, starting nothing, while a batch is active.
    bool Start(Ombrelic::AdjustBatchJob job, UiCalls calls,
               std::function<Ombrelic::AdjustBatchSwitches()> switches,
               Ombrelic::AdjustBatchEnvironment environment = {});

    // From Start until `finished` was delivered on the user-interface thread.
    bool IsRunning() const { return m_bRunning; }

    // True while the worker waits for the completion box to be answered.
    bool IsAwaitingCompletion() const { return m_bAwaitingCompletion.load(); }

    // Asks the batch to stop and waits for the thread to end. A stopped batch shows no completion
    // box, writes no further file and leaves no half-written one; its `hide` is still queued,
    // `finished` is not.
    void Stop();

  private:
    Ombrelic::AdjustBatchCallbacks
    MakeCallbacks(std::stop_token stop, const UiCalls& calls,
                  std::function<Ombrelic::AdjustBatchSwitches()> switches);

    QObject* m_context;
    std::jthread m_thread;
    bool m_bRunning = false;
    std::atomic<bool> m_bAwaitingCompletion{false};
};
