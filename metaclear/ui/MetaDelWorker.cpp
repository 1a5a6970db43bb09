/*
 * Wraps one metadata removal run as a job for the page's worker, turning the caller's callbacks
 * into cross-thread calls.
 */
#include "metaclear/ui/MetaDelWorker.h"

#include <utility>

bool MetaDelWorker::Start(const Ombrelic::ImageListStore& images, std::int32_t nRows,
                          std::string strSavePath, UiCalls calls,
                          Ombrelic::MetaTagDeleteWaits waits)
{
    // The store is captured by reference and must outlive the run; path and callbacks move into
    // the job, which can outlast this call.
    return PageWorker::Start([this, &images, nRows, path = std::move(strSavePath),
                              calls = std::move(calls), waits](std::stop_token stop) {
        Ombrelic::MetaTagDeleteCallbacks callbacks;
        callbacks.progress = Queued(calls.progress);
        callbacks.complete = Awaited(stop, calls.complete);
        const std::int32_t passed =
            Ombrelic::MetaTagDeleteRun(stop, images, nRows, path, callbacks, waits);
        return CallWith(calls.finished, passed);
    });
}
