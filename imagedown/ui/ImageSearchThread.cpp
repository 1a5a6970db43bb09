#include "imagedown/ui/ImageSearchThread.h"

#include <utility>

#include "imagedown/ui/TileImage.h"

bool ImageSearchThread::Start(std::string answer, const Ombrelic::DeploymentSettings& settings,
                              Ombrelic::PreviewDecoder decoder, UiCalls calls,
                              const Ombrelic::ImageSearchOptions& options)
{
    return PageWorker::Start([this, answer = std::move(answer), settings,
                              decoder = std::move(decoder), calls = std::move(calls),
                              options](std::stop_token stop) {
        // Each report is copied into its queued call; nothing the worker holds is shared with
        // the page. The run's last call, `unreadable` or `finish`, is the finished call.
        Ombrelic::ImageSearchCallbacks callbacks;
        callbacks.clear = Queued(calls.clear);
        callbacks.start = Queued(calls.start);
        callbacks.progress = Queued(calls.progress);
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
