/*
 * Runs one job at a time on a thread and brings its results back as queued calls. The running flag
 * is a plain bool because Start, Stop and the queued finished call are meant for the
 * user-interface thread; the waiting flag is atomic because the worker's thread sets it.
 */
#include "pageframe/PageWorker.h"

#include "pageframe/QueuedUiCall.h"

namespace KVX::KVX_Frame
{

PageWorker::PageWorker(QObject* context) : m_context(context) {}

PageWorker::~PageWorker()
{
    Stop();
}

bool PageWorker::Start(Run run)
{
    if (m_bRunning)
        return false;
    // The previous thread has queued its finished call, its last act: joining it is immediate.
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = true;
    m_thread = std::jthread([this, run = std::move(run)](std::stop_token stop) {
        UiCall finished = run(stop);
        // A stopped run queues no finished call; Stop() clears the flags itself after the join.
        if (stop.stop_requested())
            return;
        Post([this, finished = std::move(finished)] {
            // Cleared before finished runs, so that finished may itself start the next run.
            m_bRunning = false;
            if (finished)
                finished();
        });
    });
    return true;
}

void PageWorker::Stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_bAwaitingCompletion = false;
    m_bRunning = false;
}

void PageWorker::Post(UiCall call) const
{
    PostToUi(m_context, std::move(call));
}

void PageWorker::PostAndWait(const std::stop_token& stop, UiCall call)
{
    m_bAwaitingCompletion = true;
    KVX::KVX_Frame::PostAndWait(m_context, stop, std::move(call));
    m_bAwaitingCompletion = false;
}

Ombrelic::ProgressReport PageWorker::Queued(const Ombrelic::ProgressReport& onUi) const
{
    return {Queued(onUi.show), Queued(onUi.setRange), Queued(onUi.setPos), Queued(onUi.hide)};
}

} // namespace KVX::KVX_Frame
