/*
 * Runs one result page as a single worker closure: the request first, then the search run over its
 * answer. Calls made on the way are posted at once, while the closing call is returned to
 * PageWorker, so each path through the closure ends with one returned call.
 */
#include "imagedown/ui/ImageSearchThread.h"

#include <utility>

#include "imagedown/StartSearchRequest.h"
#include "imagedown/ui/TileImage.h"

bool ImageSearchThread::Start(PageRequest request, const Ombrelic::DeploymentSettings& settings,
                              Ombrelic::PreviewDecoder decoder, UiCalls calls,
                              const Ombrelic::ImageSearchOptions& options)
{
    return PageWorker::Start([this, request = std::move(request), settings,
                              decoder = std::move(decoder), calls = std::move(calls),
                              options](std::stop_token stop) -> UiCall {
        std::string answer;
        const int nResult =
            Ombrelic::RequestSearchPage(settings, request.keyword, request.nPage, answer, stop);
        // On failure the answer string carries the text for the box, and the run is never entered.
        if (nResult != 0)
            return CallWith(calls.requestFailed, nResult, answer);
        // Posted before the run begins, so it is queued ahead of clear, start and the hits.
        Post(CallWith(calls.requestSucceeded));

        // Each report is copied into its queued call; nothing the worker holds is shared with
        // the page. The run's last call, `unreadable` or `finish`, is the finished call.
        Ombrelic::ImageSearchCallbacks callbacks;
        callbacks.clear = Queued(calls.clear);
        callbacks.start = Queued(calls.start);
        callbacks.progress = Queued(calls.progress);
        // The queued call carries a QImage made here on the worker, not the FreeImage bitmap,
        // which this callback takes by value and does not keep.
        callbacks.hit = [this, hit = calls.hit](std::int32_t k, const Ombrelic::_IMAGEDOWN& record,
                                                Ombrelic::FreeImageBitmap tile) {
            if (hit)
                Post(CallWith(hit, k, record, TileImage(tile.get())));
        };
        const Ombrelic::ImageSearchOutcome outcome =
            Ombrelic::ImageSearchRun(stop, answer, settings, decoder, callbacks, options);
        return outcome.readable ? calls.finish : calls.unreadable;
    });
}
