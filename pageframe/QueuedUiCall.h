#pragma once

#include <functional>
#include <stop_token>

class QObject;

namespace KVX::KVX_Frame
{

// How a page's worker thread reaches the user-interface thread: never touching a widget itself,
// it queues calls that run there, in the order they were queued, through a context object (the
// page). Once the context is gone, Qt drops whatever was still queued for it.

// Queues fn onto the context's thread and returns at once.
void PostToUi(QObject* context, std::function<void()> fn);

// Queues fn onto the context's thread and waits until it has run (a message box: until it was
// closed) or a stop is requested, whichever comes first; so a page that stops and joins its
// worker on the user-interface thread never waits for a call that thread would have to run
// itself. A call still queued when the stop came is not run any more.
void PostAndWait(QObject* context, const std::stop_token& stop, std::function<void()> fn);

} // namespace KVX::KVX_Frame
