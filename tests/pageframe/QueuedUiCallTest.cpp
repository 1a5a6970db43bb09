#include <atomic>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include "pageframe/QueuedUiCall.h"

using KVX::KVX_Frame::PostAndWait;
using KVX::KVX_Frame::PostToUi;

namespace
{

constexpr int kWaitMs = 60000;

// Long enough to live on the heap: each call carries memory the worker built.
std::string Payload(int i)
{
    return "call number " + std::to_string(i) + " with text the worker made for it";
}

// Runs the UI thread's events without pausing until done() holds (true) or the time runs out, so
// queued calls run while the worker is still queueing.
template <typename Done> bool RunEventsUntil(Done done)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace

TEST(QueuedUiCall, CallsFromAWorkerRunOnTheUiThreadInTheirOrderWithWhatTheyCarry)
{
    constexpr int kCalls = 2000;
    QObject context;
    const QThread* ui = QThread::currentThread();
    std::vector<std::string> seen; // only touched on the UI thread
    bool allOnUiThread = true;
    // Many calls in a row, run as they come, so the UI thread often runs one while the worker is
    // still queueing it and lets it go last.
    std::jthread worker([&] {
        for (int i = 0; i < kCalls; ++i)
            PostToUi(&context, [&, text = Payload(i)] {
                allOnUiThread = allOnUiThread && QThread::currentThread() == ui;
                seen.push_back(text);
            });
    });
    ASSERT_TRUE(RunEventsUntil([&] { return seen.size() == kCalls; }));
    worker.join();
    EXPECT_TRUE(allOnUiThread);
    for (int i = 0; i < kCalls; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], Payload(i));
}

TEST(QueuedUiCall, PostAndWaitReturnsAfterTheCallRanAndTheWorkerSeesWhatItDid)
{
    QObject context;
    std::string answer;
    std::string seenByWorker;
    std::atomic<bool> returned{false};
    std::jthread worker([&](std::stop_token stop) {
        PostAndWait(&context, stop, [&] { answer = Payload(7); });
        seenByWorker = answer;
        returned = true;
    });
    ASSERT_TRUE(RunEventsUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(seenByWorker, Payload(7));
}

TEST(QueuedUiCall, AStopRequestEndsTheWaitAndTheQueuedCallDoesNotRun)
{
    QObject context;
    bool ran = false;
    std::stop_source stop;
    std::jthread worker([&] { PostAndWait(&context, stop.get_token(), [&] { ran = true; }); });
    // The UI thread stops and joins the worker without running its events meanwhile: the wait
    // must not depend on them.
    stop.request_stop();
    worker.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
}

TEST(QueuedUiCall, CallsQueuedForAContextThatIsGoneAreDropped)
{
    auto context = std::make_unique<QObject>();
    bool ran = false;
    std::jthread([&, target = context.get()] {
        for (int i = 0; i < 3; ++i)
            PostToUi(target, [&ran, text = Payload(i)] { ran = !text.empty(); });
    }).join();
    context.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
