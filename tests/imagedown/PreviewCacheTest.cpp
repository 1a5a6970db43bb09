#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "imagedown/PreviewCache.h"
#include "imagedown/PreviewFetchPool.h"

using Ombrelic::PreviewFetchPool;
using OmbrelicTest::LocalHttpServer;

namespace
{

// Previews whose body names their path, with the requests counted per path.
struct CountedPreviews {
    CountedPreviews()
        : server([this](const httplib::Request& request, httplib::Response& response) {
              {
                  // The handler runs on the server's threads while the test reads the counts, so
                  // both sides take the mutex.
                  const std::lock_guard lock(mutex);
                  ++served[request.path];
              }
              if (request.path == "/missing.jpg") {
                  response.status = 404;
                  return;
              }
              response.set_content("picture at " + request.path, "image/jpeg");
          })
    {
    }

    int Served(const std::string& path)
    {
        const std::lock_guard lock(mutex);
        // A path that was never requested is inserted here with a count of 0.
        return served[path];
    }

    std::mutex mutex;
    std::map<std::string, int> served;
    // Declared last, so it is built after the mutex and the map its handler uses and destroyed
    // before them.
    LocalHttpServer server;
};

// Takes every preview of one pool, as a run does.
std::vector<std::optional<std::string>> TakeAll(const Ombrelic::DeploymentSettings& settings,
                                                const std::vector<std::string>& urls)
{
    // The pool lives for this call alone, so a second call cannot profit from previews held in
    // memory.
    PreviewFetchPool pool(settings, urls, 2);
    std::vector<std::optional<std::string>> taken;
    for (std::size_t k = 0; k < urls.size(); ++k)
        taken.push_back(pool.Take(k));
    return taken;
}

} // namespace

// A second page of the same previews fetches nothing; failures and addresses that carry the
// API key are fetched each time.
TEST(PreviewCache, ASecondRunTakesThePreviewsFromTheCache)
{
    OmbrelicTest::TempDir dir;
    CountedPreviews previews;
    Ombrelic::DeploymentSettings settings = OmbrelicTest::TestSettings();
    settings.apiKey = "31846027-e5c09a7d3b1f46e82a0c95d7b";
    settings.cacheFolder = dir.file("cache/ombrelic");
    const std::vector<std::string> urls = {
        previews.server.url("/a.jpg"), previews.server.url("/b.jpg"),
        previews.server.url("/missing.jpg"), previews.server.url("/k.jpg?key=" + settings.apiKey)};

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto taken = TakeAll(settings, urls);
        ASSERT_EQ(taken.size(), 4u);
        EXPECT_EQ(taken[0], "picture at /a.jpg");
        EXPECT_EQ(taken[1], "picture at /b.jpg");
        EXPECT_FALSE(taken[2]);
        EXPECT_EQ(taken[3], "picture at /k.jpg");
        EXPECT_EQ(previews.Served("/a.jpg"), 1);
        EXPECT_EQ(previews.Served("/b.jpg"), 1);
        EXPECT_EQ(previews.Served("/missing.jpg"), run);
        EXPECT_EQ(previews.Served("/k.jpg"), run);
    }
    // Two entries, none of them naming the key.
    const std::string folder = settings.cacheFolder + "/previews";
    ASSERT_EQ(OmbrelicTest::NamesIn(folder).size(), 2u);
    for (const std::string& name : OmbrelicTest::NamesIn(folder))
        EXPECT_EQ(OmbrelicTest::ReadBytes(folder + "/" + name).find(settings.apiKey),
                  std::string::npos);

    // Without a cache folder every run fetches.
    settings.cacheFolder.clear();
    TakeAll(settings, urls);
    EXPECT_EQ(previews.Served("/a.jpg"), 2);
}
