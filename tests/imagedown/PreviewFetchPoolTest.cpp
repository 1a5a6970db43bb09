#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "TestSettings.h"
#include "imagedown/PreviewFetchPool.h"

using Ombrelic::PreviewFetchPool;
using OmbrelicTest::LocalHttpServer;

namespace
{

// Counts the previews served; each is 17 MB, so two of them pass the pool's prefetch budget.
struct BigPreviews {
    BigPreviews()
        : body(17 * 1024 * 1024, 'p'),
          server([this](const httplib::Request&, httplib::Response& response) {
              {
                  const std::lock_guard lock(mutex);
                  ++served;
              }
              changed.notify_all();
              response.set_content(body, "image/png");
          })
    {
    }

    // Waits until `count` previews were served or the guard time passed; the number served.
    int WaitFor(int count, std::chrono::milliseconds guard)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, guard, [&] { return served >= count; });
        return served;
    }

    std::string body;
    std::mutex mutex;
    std::condition_variable changed;
    int served = 0;
    LocalHttpServer server;
};

} // namespace

TEST(PreviewFetchPool, RunsAheadOfTheReaderOnlyWithinItsByteBudget)
{
    static_assert(2 * 17 * 1024 * 1024 > PreviewFetchPool::kPrefetchBytes);
    BigPreviews previews;
    std::vector<std::string> urls;
    for (int k = 0; k < 5; ++k)
        urls.push_back(previews.server.url("/" + std::to_string(k) + ".png"));
    PreviewFetchPool pool(OmbrelicTest::TestSettings(), urls, 1);
    ASSERT_TRUE(pool.IsOpen());

    // Nothing taken yet: the first preview, then one more while under the budget, then none.
    EXPECT_EQ(previews.WaitFor(2, std::chrono::seconds(30)), 2);
    EXPECT_EQ(previews.WaitFor(3, std::chrono::milliseconds(500)), 2);

    for (std::size_t k = 0; k < urls.size(); ++k) {
        const auto bytes = pool.Take(k);
        ASSERT_TRUE(bytes) << k;
        EXPECT_EQ(bytes->size(), previews.body.size()) << k;
    }
    EXPECT_EQ(previews.WaitFor(5, std::chrono::seconds(30)), 5);
}

TEST(PreviewFetchPool, GivesNothingOnceStopped)
{
    BigPreviews previews;
    std::stop_source stop;
    PreviewFetchPool pool(OmbrelicTest::TestSettings(),
                          {previews.server.url("/0.png"), previews.server.url("/1.png")}, 6,
                          stop.get_token());
    stop.request_stop();
    EXPECT_FALSE(pool.Take(0));
    EXPECT_FALSE(pool.Take(1));
    EXPECT_FALSE(pool.Take(7));
}
