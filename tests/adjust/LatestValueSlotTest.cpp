/*
 * Exercises a one-place mailbox between threads, first on a single thread to pin down what posting
 * and taking return, then with a worker that blocks for values until it is asked to stop.
 */
#include <thread>

#include <gtest/gtest.h>

#include "adjust/AdjustSettings.h"
#include "adjust/LatestValueSlot.h"

using Ombrelic::AdjustSettings;
using Ombrelic::LatestValueSlot;

TEST(LatestValueSlot, OnlyTheNewestPendingValueIsTaken)
{
    LatestValueSlot<int> slot;
    EXPECT_FALSE(slot.Take());
    // The first post asks for one drain; later ones only replace the pending value.
    EXPECT_TRUE(slot.Post(1));
    EXPECT_FALSE(slot.Post(2));
    EXPECT_FALSE(slot.Post(3));
    EXPECT_TRUE(slot.HasPending());
    EXPECT_EQ(slot.Take(), 3);
    EXPECT_FALSE(slot.HasPending());
    EXPECT_FALSE(slot.Take());
    EXPECT_TRUE(slot.Post(4));
    EXPECT_EQ(slot.Take(), 4);
}

TEST(LatestValueSlot, AWorkerWaitsForValuesAndStopsOnRequest)
{
    LatestValueSlot<AdjustSettings> slot;
    std::vector<double> rendered;
    std::jthread worker([&](std::stop_token stop) {
        while (auto settings = slot.WaitTake(stop))
            rendered.push_back(settings->dGamma);
    });
    AdjustSettings settings;
    settings.dGamma = 0.5;
    slot.Post(settings);
    // Once nothing is pending the worker has taken the value, so the stop request cannot overtake
    // it.
    while (slot.HasPending())
        std::this_thread::yield();
    worker.request_stop();
    // The worker fills the vector without a lock, so it must have ended before the vector is read.
    worker.join();
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered.back(), 0.5);

    // Stopped with nothing pending: nothing.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(slot.WaitTake(stopped.get_token()));
}
