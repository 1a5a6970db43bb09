#include "imagedown/ui/ImageSearchThread.h"

#include <utility>

#include "pageframe/QueuedUiCall.h"
#include "imagedown/ui/TileImage.h"

ImageSearchThread::ImageSearchThread(QObject* context) : m_context(context) {}

ImageSearchThread::~ImageSearchThread()
{
    Stop();
}

bool ImageSearchThread::Start(std::string answer, const Ombrelic::DeploymentSettings& settings,
                              Ombrelic::PreviewDecoder decoder, UiCalls calls,
                              const Ombrelic::ImageSearchOptions& options)
{
    if (m_bRunning)
        return false;
    // The previous thread has queued its last call, its last act: joining it is immediate.
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = true;
    Ombrelic::ImageSearchCallbacks callbacks = MakeCallbacks(calls);
    m_thread = std::jthread([answer = std::move(answer), settings, decoder = std::move(decoder),
                             callbacks = std::move(callbacks), options](std::stop_token stop) {
        Ombrelic::ImageSearchRun(stop, answer, settings, decoder, callbacks, options);
    });
    return true;
}

void ImageSearchThread::Stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

Ombrelic::ImageSearchCallbacks ImageSearchThread::MakeCallbacks(const UiCalls& calls)
{
    // Each report is copied into its queued call; nothing the worker holds is shared with the
    // page. The last call of a run also ends IsRunning(), on the page's thread.
    Ombrelic::ImageSearchCallbacks callbacks;
    callbacks.unreadable = [this, unreadable = calls.unreadable] {
        Post([this, unreadable] {
            m_bRunning = false;
            if (unreadable)
                unreadable();
        });
    };
    callbacks.clear = [this, clear = calls.clear] {
        if (clear)
            Post(clear);
    };
    callbacks.start = [this, start = calls.start](std::int32_t nHitCount, std::int32_t nTotal) {
        if (start)
            Post([start, nHitCount, nTotal] { start(nHitCount, nTotal); });
    };
    callbacks.progress.show = [this, show = calls.show] {
        if (show)
            Post(show);
    };
    callbacks.progress.setRange = [this, setRange = calls.setRange](std::int32_t nMax) {
        if (setRange)
            Post([setRange, nMax] { setRange(nMax); });
    };
    callbacks.hit = [this, hit = calls.hit](std::int32_t k, const Ombrelic::_IMAGEDOWN& record,
                                            Ombrelic::FreeImageBitmap tile) {
        if (hit)
            Post([hit, k, record, image = TileImage(tile.get())] { hit(k, record, image); });
    };
    callbacks.progress.setPos = [this, setPos = calls.setPos](std::int32_t nPos) {
        if (setPos)
            Post([setPos, nPos] { setPos(nPos); });
    };
    callbacks.finish = [this, finish = calls.finish] {
        Post([this, finish] {
            m_bRunning = false;
            if (finish)
                finish();
        });
    };
    return callbacks;
}

void ImageSearchThread::Post(std::function<void()> fn) const
{
    KVX::KVX_Frame::PostToUi(m_context, std::move(fn));
}
