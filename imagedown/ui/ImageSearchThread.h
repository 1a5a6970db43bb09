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

// Asks for a result page and fills it, on the page's worker (PageWorker): first the request
// (RequestSearchPage, from the answer cache or by one exchange), then the search run over the
// answer, turning every report into a call queued onto the user-interface thread, in the order
// they are made. The window's thread never waits for the network. It never touches a widget;
// the records and tiles travel with the calls, so the page's thread alone owns its list, its
// records and its search state. The calls are delivered through the page, which must outlive the
// worker: once it is gone, Qt drops whatever was still queued.
class ImageSearchThread : public KVX::KVX_Frame::PageWorker
{
  public:
    // The page asked for.
    struct PageRequest {
        std::string keyword;
        std::int32_t nPage = 1;
    };

    // What the page does; each is called on the user-interface thread. A run ends with
    // `requestFailed`, or with `requestSucceeded` followed by either `unreadable` (nothing else)
    // or the calls of ImageSearchCallbacks up to `finish`.
    struct UiCalls {
        // The exchange failed: RequestSearchPage's result and the text for the box.
        std::function<void(int nResult, const std::string& text)> requestFailed;
        std::function<void()> requestSucceeded;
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

    // Starts the request and its run. The decoder is called on the worker's thread and must stay
    // usable until the run ended. False, starting nothing, while a run is active. IsRunning()
    // lasts until the run's last call was delivered; a run ended by Stop() (the exchange too is
    // cut off within about a second) delivers the calls it queued before, not its last call.
    bool Start(PageRequest request, const Ombrelic::DeploymentSettings& settings,
               Ombrelic::PreviewDecoder decoder, UiCalls calls,
               const Ombrelic::ImageSearchOptions& options = {});
};
