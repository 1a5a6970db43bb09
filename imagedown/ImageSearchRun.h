#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "imagedown/ImageDown.h"
#include "imagedown/PreviewDecoder.h"
#include "imagedown/PreviewFetchPool.h"
#include "model/FreeImageBitmap.h"
#include "model/ProgressReport.h"
#include "platform/DeploymentSettings.h"

namespace Ombrelic
{

// How a search run tells its page what to do. Each is called on the run's thread, in the order
// listed (the progress report's calls where its comment says); an empty one is skipped. The page
// turns them into calls on its own thread, which alone owns its list, its records and its search
// state.
struct ImageSearchCallbacks {
    // The answer cannot be read: "이미지 검색오류 발생" (title "Ombrelic™"), undo the paging step
    // (ImageSearchState::AnswerUnreadable), enable the buttons. Nothing else follows.
    std::function<void()> unreadable;
    // Empty the tile list and its images, remove all records, no tile current.
    std::function<void()> clear;
    // The answer is read: keep its total (ImageSearchState::AnswerRead) and make room for
    // nHitCount images.
    std::function<void(std::int32_t nHitCount, std::int32_t nTotal)> start;
    // Then `show` (centre the progress window over its owner and show it) and `setRange` (0 ..
    // nHitCount; the list stops redrawing while it fills); after each hit `setPos`, the number of
    // hits shown so far. `hide` is not called: `finish` hides the window.
    ProgressReport progress;
    // Hit k, in answer order: append the record as record k and show the tile as tile k.
    std::function<void(std::int32_t k, const _IMAGEDOWN& record, FreeImageBitmap tile)> hit;
    // The list redraws again, the progress window is hidden and reset, the page label reads
    // "< %d >" of the page, the buttons are enabled. Called after a readable answer also when
    // the run was stopped or no session could be opened.
    std::function<void()> finish;
};

// The pauses of a run: after emptying the list, after showing the progress window, and after
// each hit. The program keeps these values; tests shorten them.
struct ImageSearchWaits {
    std::chrono::milliseconds afterClear{300};
    std::chrono::milliseconds afterShow{300};
    std::chrono::milliseconds perHit{1};
};

struct ImageSearchOptions {
    ImageSearchWaits waits;
    int nConcurrentFetches = PreviewFetchPool::kDefaultConcurrent; // 1: one after another
};

struct ImageSearchOutcome {
    bool readable = false;   // false: the answer could not be read (`unreadable` was called)
    bool stopped = false;    // a stop request ended the run early
    std::int32_t nShown = 0; // hits handed to `hit`
};

// What the search page's worker does with one answer (a copy of the stored answer text):
// walks it; if it cannot be read, calls `unreadable` and ends. Otherwise: clear, wait,
// start(n, total), progress show, wait, progress setRange(n); then for each usable hit k in answer
// order its preview (fetched side by side with the others from the moment the answer was read, see
// PreviewFetchPool) is decoded by `decoder` into a tile, and hit(k, record, tile), setPos and
// the per-hit wait follow; at the end `finish`. A preview that is missing, not fetched or
// undecodable gives a white framed tile; the record is still delivered. When no HTTP session
// can be opened there are no hits and no tiles, and the run goes on to `finish`.
//
// A stop request is honoured between hits and during every wait and fetch; the run then skips
// to `finish`. Returns what happened.
ImageSearchOutcome ImageSearchRun(std::stop_token stop, const std::string& answer,
                                  const DeploymentSettings& settings, const PreviewDecoder& decoder,
                                  const ImageSearchCallbacks& callbacks,
                                  const ImageSearchOptions& options = {});

} // namespace Ombrelic
