#include "adjust/ui/AdjustAutoWorker.h"

#include <utility>

#include "pageframe/QueuedUiCall.h"

using KVX::KVX_Frame::PostAndWait;
using KVX::KVX_Frame::PostToUi;

AdjustAutoWorker::AdjustAutoWorker(QObject* context) : m_context(context) {}

AdjustAutoWorker::~AdjustAutoWorker()
{
    Stop();
}

bool AdjustAutoWorker::Start(Ombrelic::AdjustBatchJob job, UiCalls calls,
                             std::function<Ombrelic::AdjustBatchSwitches()> switches,
                             Ombrelic::AdjustBatchEnvironment environment)
{
    if (m_bRunning)
        return false;
    // The previous thread has delivered `finished`, its last act: joining it is immediate.
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = true;
    m_thread = std::jthread([this, job = std::move(job), calls = std::move(calls),
                             switches = std::move(switches),
                             environment = std::move(environment)](std::stop_token stop) {
        const Ombrelic::AdjustBatchResult result =
            Ombrelic::AdjustAutoRun(stop, job, MakeCallbacks(stop, calls, switches), environment);
        if (stop.stop_requested())
            return;
        PostToUi(m_context, [this, finished = calls.finished, result] {
            m_bRunning = false;
            if (finished)
                finished(result);
        });
    });
    return true;
}

void AdjustAutoWorker::Stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_bAwaitingCompletion = false;
    m_bRunning = false;
}

Ombrelic::AdjustBatchCallbacks
AdjustAutoWorker::MakeCallbacks(std::stop_token stop, const UiCalls& calls,
                                std::function<Ombrelic::AdjustBatchSwitches()> switches)
{
    Ombrelic::AdjustBatchCallbacks callbacks;
    callbacks.progress.show = [this, show = calls.show] {
        if (show)
            PostToUi(m_context, show);
    };
    callbacks.progress.setRange = [this, setRange = calls.setRange](int nMax) {
        if (setRange)
            PostToUi(m_context, [setRange, nMax] { setRange(nMax); });
    };
    callbacks.progress.setPos = [this, setPos = calls.setPos](int nPos) {
        if (setPos)
            PostToUi(m_context, [setPos, nPos] { setPos(nPos); });
    };
    callbacks.switches = std::move(switches);
    callbacks.complete = [this, stop,
                          complete = calls.complete](const Ombrelic::AdjustBatchResult& result) {
        m_bAwaitingCompletion = true;
        PostAndWait(m_context, stop, [complete, result] {
            if (complete)
                complete(result);
        });
        m_bAwaitingCompletion = false;
    };
    callbacks.progress.hide = [this, hide = calls.hide] {
        if (hide)
            PostToUi(m_context, hide);
    };
    return callbacks;
}
