#include "pageframe/QueuedUiCall.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include <QMetaObject>
#include <QObject>

#include "platform/HandedOverCall.h"

namespace KVX::KVX_Frame
{

namespace
{

// Whether the queued call has run, shared by the worker that waits and the call that tells it.
// Shared ownership: either side may be gone first.
struct CallDone {
    std::mutex mutex;
    std::condition_variable_any done;
    bool bDone = false;
};

} // namespace

void PostToUi(QObject* context, std::function<void()> fn)
{
    QMetaObject::invokeMethod(context, Ombrelic::HandedOverCall(std::move(fn)),
                              Qt::QueuedConnection);
}

void PostAndWait(QObject* context, const std::stop_token& stop, std::function<void()> fn)
{
    auto state = std::make_shared<CallDone>();
    PostToUi(context, [state, stop, fn = std::move(fn)] {
        if (fn && !stop.stop_requested())
            fn();
        const std::lock_guard lock(state->mutex);
        state->bDone = true;
        state->done.notify_all();
    });
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, stop, [&state] { return state->bDone; });
}

} // namespace KVX::KVX_Frame
