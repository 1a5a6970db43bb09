// Time to fill one result page of 60 hits with its tiles, served by a local HTTPS server that
// answers each preview request after 50 ms. The search run fetches the previews six at a time
// (from the moment the answer is read, so the fetches overlap the run's own waits); beside it,
// in the same process, the same page filled one preview after another after the waits, and the
// search run with one fetch at a time. Prints seconds per fill (best and median) and what the
// fill costs beyond the run's own waits (300 + 300 + 60 x 1 ms = 0.66 s).
// Usage: bench_imagesearch [repetitions=3] [delay-ms=50]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "TestCertificate.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "decoder/InProcessDecoder.h"
#include "imagedown/ImageSearchRun.h"
#include "imagedown/LoadThumbnail.h"
#include "imagedown/MakePreviewDecoder.h"
#include "imagedown/SearchAnswer.h"
#include "model/FreeImageBitmap.h"

namespace
{

constexpr int kHits = 60;

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// A preview like the service's: 150 x 100 JPEG with some detail in it.
std::string PreviewJpeg(int seed)
{
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(150, 100, 24));
    for (int y = 0; y < 100; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < 150; ++x) {
            line[x * 3 + 0] = static_cast<BYTE>((x * 3 + seed * 17 + std::rand() % 24) & 0xFF);
            line[x * 3 + 1] = static_cast<BYTE>((y * 5 + seed * 29 + std::rand() % 24) & 0xFF);
            line[x * 3 + 2] = static_cast<BYTE>(((x + y) * 2 + std::rand() % 24) & 0xFF);
        }
    }
    const std::unique_ptr<FIMEMORY, MemoryDeleter> memory(FreeImage_OpenMemory());
    FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), memory.get(), JPEG_QUALITYGOOD);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string AnswerFor(const std::string& base)
{
    std::string text = R"({"total":1000,"totalHits":500,"hits":[)";
    for (int k = 0; k < kHits; ++k) {
        const std::string n = std::to_string(k);
        if (k > 0)
            text += ',';
        for (const std::string& part :
             {R"({"id":)" + n, R"(,"previewURL":")" + base + "/p/" + n + ".jpg",
              R"(","webformatURL":"https://cdn/)" + n + "_640.jpg",
              R"(","largeImageURL":"https://cdn/)" + n + "_1280.jpg",
              std::string(R"(","imageWidth":6000,"imageHeight":4000,"imageSize":2457600})")})
            text += part;
    }
    text += "]}";
    return text;
}

double Seconds(const std::function<int()>& fill, int& tiles)
{
    const auto start = std::chrono::steady_clock::now();
    tiles = fill();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

void Report(const char* what, std::vector<double> seconds, double waits)
{
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("%-44s best %6.3f s  median %6.3f s  beyond the waits %6.3f s\n", what,
                seconds.front(), median, median - waits);
}

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int delayMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 50;

    const OmbrelicTest::TempDir dir;
    const auto certificate = OmbrelicTest::MakeTestCertificate(dir.path(), "bench");
    std::vector<std::string> previews;
    for (int k = 0; k < kHits; ++k)
        previews.push_back(PreviewJpeg(k));

    httplib::SSLServer server(certificate.certFile.c_str(), certificate.keyFile.c_str());
    // Kept connections and no Nagle delay, as a content network serves its files; otherwise
    // each answer would wait 40 ms for the client's delayed acknowledgement.
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);
    server.Get(
        R"(/p/(\d+)\.jpg)", [&](const httplib::Request& request, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            const int k = std::atoi(request.matches[1].str().c_str());
            response.set_content(previews[static_cast<std::size_t>(k % kHits)], "image/jpeg");
        });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    const Ombrelic::DeploymentSettings settings =
        OmbrelicTest::TestSettings(10, certificate.certFile);
    const std::string answer = AnswerFor("https://127.0.0.1:" + std::to_string(port));
    const Ombrelic::ImageSearchWaits waits;
    // The reference decoder in this process: the sandboxed helper's own cost is measured by
    // bench_decoder.
    Ombrelic::InProcessDecoder inProcess;
    const Ombrelic::PreviewDecoder decoder = Ombrelic::MakePreviewDecoder(inProcess);
    const double waitSeconds =
        std::chrono::duration<double>(waits.afterClear + waits.afterShow + kHits * waits.perHit)
            .count();

    const auto runWith = [&](int concurrent) {
        Ombrelic::ImageSearchOptions options;
        options.nConcurrentFetches = concurrent;
        int tiles = 0;
        Ombrelic::ImageSearchCallbacks callbacks;
        callbacks.hit = [&tiles](std::int32_t, const Ombrelic::_IMAGEDOWN&,
                                 Ombrelic::FreeImageBitmap tile) { tiles += tile ? 1 : 0; };
        Ombrelic::ImageSearchRun({}, answer, settings, decoder, callbacks, options);
        return tiles;
    };
    // The order the page had: the waits, then each preview in turn on one session.
    const auto oneAfterAnother = [&] {
        const auto parsed = Ombrelic::ParseSearchAnswer(answer);
        std::this_thread::sleep_for(waits.afterClear + waits.afterShow);
        Ombrelic::HttpSession session(settings);
        int tiles = 0;
        for (const Ombrelic::SearchHit& hit : parsed->hits) {
            const Ombrelic::FreeImageBitmap tile =
                Ombrelic::LoadThumbnail(session, hit.strPreviewURL, decoder);
            tiles += tile ? 1 : 0;
            std::this_thread::sleep_for(waits.perHit);
        }
        return tiles;
    };

    std::printf("%d previews, %d ms per request, the run's own waits %.3f s, %d repetitions\n",
                kHits, delayMs, waitSeconds, repetitions);
    std::vector<double> concurrent;
    std::vector<double> sequential;
    std::vector<double> single;
    int tiles = 0;
    for (int i = 0; i < repetitions; ++i) {
        concurrent.push_back(Seconds([&] { return runWith(6); }, tiles));
        if (tiles != kHits)
            std::printf("concurrent fill made %d tiles\n", tiles);
        sequential.push_back(Seconds(oneAfterAnother, tiles));
        if (tiles != kHits)
            std::printf("sequential fill made %d tiles\n", tiles);
        single.push_back(Seconds([&] { return runWith(1); }, tiles));
    }
    Report("search run, 6 previews at a time", concurrent, waitSeconds);
    Report("one after another after the waits", sequential, waitSeconds);
    Report("search run, 1 preview at a time", single, waitSeconds);

    server.stop();
    serving.join();
    return 0;
}
