#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "metaclear/MetaTagDeleteRun.h"
#include "pageframe/PageWorker.h"

// Runs the whole-list metadata removal on the page's worker (PageWorker): the run's reports become
// calls queued onto the user-interface thread, in the order the run makes them, through the page,
// which must outlive the worker. The completion box is the one report the run waits for, until it
// was answered or a stop is requested.
class MetaDelWorker : public KVX::KVX_Frame::PageWorker
{
  public:
    // What the page shows; each is called on the user-interface thread. `complete` returns when
    // the completion box was closed. `finished` comes last, with the number of rows passed.
    struct UiCalls {
        Ombrelic::ProgressReport progress;
        std::function<void(int nFailed)> complete;
        std::function<void(std::int32_t)> finished;
    };

    using PageWorker::PageWorker;

    // Starts a run over the first nRows records. The records are read (and their pictures decoded
    // through the store) by the worker until
    // `finished` was delivered (or Stop() returned): the caller must not change them before.
    // False, starting nothing, while a run is active.
    //
    // A stopped run (Stop()) shows no completion box, writes no further file and leaves no
    // half-written one; its `hide` is still queued, `finished` is not.
    bool Start(const Ombrelic::ImageListStore& images, std::int32_t nRows, std::string strSavePath,
               UiCalls calls, Ombrelic::MetaTagDeleteWaits waits = {});
};
