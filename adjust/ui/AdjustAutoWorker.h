#pragma once

#include <functional>

#include "adjust/AdjustAutoRun.h"
#include "pageframe/PageWorker.h"

// Runs the batch over all images ("전체이미지 자동생성") on the page's worker (PageWorker): the
// batch's reports become calls queued onto the user-interface thread, in the order the batch makes
// them, through the page, which must outlive the worker. The completion box is the one report the
// batch waits for, until it was answered or a stop is requested.
class AdjustAutoWorker : public KVX::KVX_Frame::PageWorker
{
  public:
    // What the page shows; each is called on the user-interface thread. `complete` returns when
    // the completion box was closed. `finished` comes last, with what the run came to.
    struct UiCalls {
        Ombrelic::ProgressReport progress;
        std::function<void(const Ombrelic::AdjustBatchResult&)> complete;
        std::function<void(const Ombrelic::AdjustBatchResult&)> finished;
    };

    using PageWorker::PageWorker;

    // Starts a batch over the job's records. Their bitmaps are read by the worker until
    // `finished` was delivered (or Stop() returned): the caller must not unload them before.
    // `switches` is called on the worker's thread, once for every copy, and must not touch a
    // widget. False, starting nothing, while a batch is active.
    //
    // A stopped batch (Stop()) shows no completion box, writes no further file and leaves no
    // half-written one; its `hide` is still queued, `finished` is not.
    bool Start(Ombrelic::AdjustBatchJob job, UiCalls calls,
               std::function<Ombrelic::AdjustBatchSwitches()> switches,
               Ombrelic::AdjustBatchEnvironment environment = {});
};
