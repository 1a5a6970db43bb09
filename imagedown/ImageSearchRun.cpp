/*
 * Turns one search answer into a series of page callbacks, all made on the calling thread. Each
 * pause reports whether to go on, and that flag gates the steps after it, so a stop falls through
 * to the shared ending instead of returning early.
 */
#include "imagedown/ImageSearchRun.h"

#include <utility>
#include <vector>

#include "imagedown/LoadThumbnail.h"
#include "imagedown/SearchAnswer.h"
#include "platform/CallIfSet.h"
#include "platform/WaitUnlessStopped.h"

namespace Ombrelic
{

ImageSearchOutcome ImageSearchRun(std::stop_token stop, const std::string& answer,
                                  const DeploymentSettings& settings, const PreviewDecoder& decoder,
                                  const ImageSearchCallbacks& callbacks,
                                  const ImageSearchOptions& options)
{
    ImageSearchOutcome outcome;
    const std::optional<SearchAnswer> parsed = ParseSearchAnswer(answer);
    if (!parsed) {
        Call(callbacks.unreadable);
        return outcome;
    }
    outcome.readable = true;

    // The previews are fetched from here on, so the waits below do not add to their time.
    std::vector<std::string> urls;
    urls.reserve(parsed->hits.size());
    // One address per hit, even an empty one, so index k means the same hit in the pool and in
    // parsed->hits.
    for (const SearchHit& hit : parsed->hits)
        urls.push_back(hit.strPreviewURL);
    PreviewFetchPool previews(settings, std::move(urls), options.nConcurrentFetches, stop);

    Call(callbacks.clear);
    bool going = WaitUnlessStopped(stop, options.waits.afterClear);
    if (going) {
        Call(callbacks.start, parsed->nHitCount, parsed->nTotal);
        Call(callbacks.progress.show);
        going = WaitUnlessStopped(stop, options.waits.afterShow);
    }
    if (going)
        Call(callbacks.progress.setRange, parsed->nHitCount);

    if (going && previews.IsOpen()) {
        const auto count = static_cast<std::int32_t>(parsed->hits.size());
        for (std::int32_t k = 0; k < count && going; ++k) {
            const SearchHit& hit = parsed->hits[static_cast<std::size_t>(k)];
            const std::optional<std::string> bytes = previews.Take(static_cast<std::size_t>(k));
            // A stop during Take can leave the bytes missing; without this check the hit would
            // appear as a white tile.
            if (stop.stop_requested())
                break;
            Call(callbacks.hit, k, hit.record,
                 MakeTileFromPreview(bytes, hit.strPreviewURL, decoder));
            ++outcome.nShown;
            // Counts from 1; with 60 announced but 58 usable hits, the last position is 58 of 60.
            Call(callbacks.progress.setPos, outcome.nShown);
            going = WaitUnlessStopped(stop, options.waits.perHit);
        }
    }
    // Asks the token, since the break above leaves `going` true.
    outcome.stopped = stop.stop_requested();
    Call(callbacks.finish);
    return outcome;
}

} // namespace Ombrelic
