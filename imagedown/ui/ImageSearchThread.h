#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include <QImage>

#include "imagedown/ImageDown.h"
#include "imagedown/ImageSearchRun.h"
#include "imagedown/PreviewDecoder.h"
#include "platform/DeploymentSettings.h"

class QObject;

// Fills a result page on a thread of its own: runs the search run over one answer and turns its
// reports into calls queued onto the user-interface thread, in the order the run makes them. It
// never touches a widget; the records and tiles travel with the calls, so the page's thread
// alone owns its list and its records. The calls are delivered through a context object (the
// page), which must outlive the worker: once it is gone, Qt drops whatever was still queued.
//
// One run at a time. Stop() (also the destructor) ends a run early and joins its thread.
class ImageSearchThread
{
  public:
    // What the page does; each is called on the user-interface thread. A run ends with either
    // `unreadable` (nothing else) or `finish`; see ImageSearchCallbacks.
    struct UiCalls {
        std::function<void()> unreadable;
        std::function<void()> clear;
        std::function<void(std::int32_t nHitCount, std::int32_t nTotal)> start;
        std::function<void()> show;
        std::function<void(std::int32_t nMax)> setRange;
        // Hit k: its record becomes record k and its tile (140 x 140) tile k.
        std::function<void(std::int32_t k, const Ombrelic::_IMAGEDOWN& record, const QImage& tile)>
            hit;
        std::function<void(std::int32_t nPos)> setPos;
        std::function<void()> finish;
    };

    explicit ImageSearchThread(QObject* context);
    ~ImageSearchThread();
    ImageSearchThread(const ImageSearchThread&) = delete;
    ImageSearchThread& operator=(const ImageSearchThread&) = delete;

    // Starts a run over a copy of the answer. The decoder is called on the worker's thread and
    // must stay usable until the run ended. False, starting nothing, while a run is active.
    bool Start(std::string answer, const Ombrelic::DeploymentSettings& settings,
               Ombrelic::PreviewDecoder decoder, UiCalls calls,
               const Ombrelic::ImageSearchOptions& options = {});

    // From Start until the run's last call (`unreadable` or `finish`) was delivered.
    bool IsRunning() const { return m_bRunning; }

    // Asks the run to stop and waits for its thread. The calls it queued meanwhile are still
    // delivered while the context lives.
    void Stop();

  private:
    Ombrelic::ImageSearchCallbacks MakeCallbacks(const UiCalls& calls);
    // Queues fn onto the context's thread; dropped when the context is gone.
    void Post(std::function<void()> fn) const;

    QObject* m_context;
    std::jthread m_thread;
    bool m_bRunning = false;
};
