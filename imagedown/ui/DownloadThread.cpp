/*
 * Packs one download into a closure that PageWorker::Start runs, and returns the outcome as the
 * closing call.
 */
#include "imagedown/ui/DownloadThread.h"

#include <utility>

#include "imagedown/DownloadImage.h"

bool DownloadThread::Start(Job job, UiCalls calls)
{
    // Job and calls are moved into the closure, so it needs nothing of the caller's once Start has
    // returned.
    return PageWorker::Start(
        [this, job = std::move(job), calls = std::move(calls)](std::stop_token stop) -> UiCall {
            const bool bDone = Ombrelic::DownloadImage(
                job.settings, job.picturesFolder, job.url, job.name,
                [&] { PostAndWait(stop, calls.webInitFailed); }, stop);
            return CallWith(calls.finished, bDone);
        });
}
