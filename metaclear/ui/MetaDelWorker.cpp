#include "metaclear/ui/MetaDelWorker.h"

#include "pageframe/QueuedUiCall.h"

MetaDelWorker::MetaDelWorker(QObject* context) : m_context(context) {}

MetaDelWorker::~MetaDelWorker()
{
    Stop();
}

bool MetaDelWorker::Start(const KVX::KVX_Util::KVX_SyncArray<Ombrelic::_IMAGELIST>& records,
                          std::int32_t nRows, std::string strSavePath, UiCalls calls,
                          Ombrelic::MetaTagDeleteWaits waits)
{
    if (m_bRunning)
        return false;
    // The previous thread has delivered `finished`, its last act: joining it is immediate.
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = true;
    m_thread = std::jthread([this, &records, nRows, path = std::move(strSavePath),
                             calls = std::move(calls), waits](std::stop_token stop) {
        const std::int32_t passed = Ombrelic::MetaTagDeleteRun(stop, records, nRows, path,
                                                               MakeCallbacks(stop, calls), waits);
        if (stop.stop_requested())
            return;
        Post([this, finished = calls.finished, passed] {
            m_bRunning = false;
            if (finished)
                finished(passed);
        });
    });
    return true;
}

void MetaDelWorker::Stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_bAwaitingCompletion = false;
    m_bRunning = false;
}

Ombrelic::MetaTagDeleteCallbacks MetaDelWorker::MakeCallbacks(std::stop_token stop,
                                                              const UiCalls& calls)
{
    Ombrelic::MetaTagDeleteCallbacks callbacks;
    callbacks.progress.show = [this, show = calls.show] {
        if (show)
            Post(show);
    };
    callbacks.progress.setRange = [this, setRange = calls.setRange](int nMax) {
        if (setRange)
            Post([setRange, nMax] { setRange(nMax); });
    };
    callbacks.progress.setPos = [this, setPos = calls.setPos](int nPos) {
        if (setPos)
            Post([setPos, nPos] { setPos(nPos); });
    };
    callbacks.complete = [this, stop, complete = calls.complete](int nFailed) {
        m_bAwaitingCompletion = true;
        KVX::KVX_Frame::PostAndWait(m_context, stop, [complete, nFailed] {
            if (complete)
                complete(nFailed);
        });
        m_bAwaitingCompletion = false;
    };
    callbacks.progress.hide = [this, hide = calls.hide] {
        if (hide)
            Post(hide);
    };
    return callbacks;
}

void MetaDelWorker::Post(std::function<void()> fn) const
{
    KVX::KVX_Frame::PostToUi(m_context, std::move(fn));
}
