/*
 * Runs jobs on a PageWorker and logs which of their calls reach the user-interface thread, and in
 * what order. A job posts calls that it does not wait for, or awaits one that blocks it until the
 * call has run, and returns a last call for the end of the run. The first test lets the events
 * flow; the second holds them back and stops the worker in the middle of a wait.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "pageframe/PageWorker.h"

using KVX::KVX_Frame::PageWorker;

namespace
{

// What reached the user-interface thread, in order; only touched there.
struct UiLog {
    std::vector<std::string> calls;
    bool allOnUiThread = true;

    // The returned call keeps a pointer to this log, so the log must outlive it.
    std::function<void()> Note(const std::string& what)
    {
        return [this, what] { Add(what); };
    }
    void Add(const std::string& what)
    {
        // Once false, the flag stays false, so one call on a wrong thread is enough to fail the
        // test.
        allOnUiThread = allOnUiThread && QThread::currentThread() == qApp->thread();
        calls.push_back(what);
    }
};

} // namespace

TEST(PageWorker, DeliversTheRunsCallsInOrderAndItsFinishedCallLast)
{
    QObject page;
    PageWorker worker(&page);
    UiLog log;
    Ombrelic::ProgressReport window{
        log.Note("show"), [&log](int n) { log.Add("range " + std::to_string(n)); },
        [&log](int n) { log.Add("pos " + std::to_string(n)); }, log.Note("hide")};
    std::function<void(int)> box = [&log](int n) { log.Add("box " + std::to_string(n)); };
    bool runningAtFinish = true;
    ASSERT_TRUE(worker.Start([&, window, box](std::stop_token stop) {
        const Ombrelic::ProgressReport progress = worker.Queued(window);
        progress.show();
        progress.setRange(2);
        for (int i = 1; i <= 2; ++i)
            progress.setPos(i);
        // The run stays here until the box has run, which is why "box 7" comes before "hide".
        worker.Awaited(stop, box)(7);
        progress.hide();
        return PageWorker::UiCall([&] {
            runningAtFinish = worker.IsRunning();
            log.Add("finished");
        });
    }));
    // This can't be a race: the run can't get past the box until this thread handles events, and
    // it has handled none yet.
    EXPECT_TRUE(worker.IsRunning());
    // One run at a time.
    EXPECT_FALSE(worker.Start([](std::stop_token) { return PageWorker::UiCall(); }));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.IsRunning(); }, 60000));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"show", "range 2", "pos 1", "pos 2", "box 7",
                                                   "hide", "finished"}));
    EXPECT_TRUE(log.allOnUiThread);
    // The worker already counts as stopped inside its finished call.
    EXPECT_FALSE(runningAtFinish);
}

// The user-interface thread stops the worker while the run waits for a box, without running its
// events meanwhile: the wait ends, the box never shows, the calls queued before and after it
// are still delivered, the finished call is not.
TEST(PageWorker, StopEndsTheWaitForABoxAndDropsOnlyTheBoxAndTheFinishedCall)
{
    QObject page;
    PageWorker worker(&page);
    UiLog log;
    ASSERT_TRUE(worker.Start([&](std::stop_token stop) {
        worker.Post(log.Note("show"));
        worker.Awaited(stop, std::function<void()>(log.Note("box")))();
        worker.Post(log.Note("hide"));
        return log.Note("finished");
    }));
    // Sleeps instead of running events, since those would show the box and end the wait under
    // test.
    for (int i = 0; i < 60000 && !worker.IsAwaitingCompletion(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(worker.IsAwaitingCompletion());

    worker.Stop();
    EXPECT_FALSE(worker.IsAwaitingCompletion());
    EXPECT_FALSE(worker.IsRunning());
    // Only now are the calls still queued delivered, after the worker has stopped.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"show", "hide"}));
}
