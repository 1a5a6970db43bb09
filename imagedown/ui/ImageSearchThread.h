#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QImage>

#include "imagedown/ImageDown.h"
#include "imagedown/ImageSearchRun.h"
#include "imagedown/PreviewDecoder.h"
#include "pageframe/PageWorker.h"
#include "platform/DeploymentSettings.h"

// Fills a result page on the page's worker (PageWorker): runs the search run over one answer and
// turns its reports into calls queued onto the user-interface thread, in the order the run makes
// them. It never touches a widget; the records and tiles travel with the calls, so the page's
// thread alone owns its list and its records. The calls are delivered through the page, which
// must outlive the worker: once it is gone, Qt drops whatever was still queued.
class ImageSearchThread : public KVX::KVX_Frame::PageWorker
{
  public:
    // What the page does; each is called on the user-interface thread. A run ends with either
    // `unreadable` (nothing else) or `finish`; see ImageSearchCallbacks.
    struct UiCalls {
        std::function<void()> unreadable;
        std::function<void()> clear;
        std::function<void(std::int32_t nHitCount, std::int32_t nTotal)> start;
        Ombrelic::ProgressReport progress; // show, setRange, setPos
        // Hit k: its record becomes record k and its tile (140 x 140) tile k.
        std::function<void(std::int32_t k, const Ombrelic::_IMAGEDOWN& record, const QImage& tile)>
            hit;
        std::function<void()> finish;
    };

    using PageWorker::PageWorker;

    // Starts a run over a copy of the answer. The decoder is called on the worker's thread and
    // must stay usable until the run ended. False, starting nothing, while a run is active.
    // IsRunning() lasts until the run's last call (`unreadable` or `finish`) was delivered; a run
    // ended by Stop() delivers the calls it queued before, not its last call.
    bool Start(std::string answer, const Ombrelic::DeploymentSettings& settings,
               Ombrelic::PreviewDecoder decoder, UiCalls calls,
               const Ombrelic::ImageSearchOptions& options = {});
};
