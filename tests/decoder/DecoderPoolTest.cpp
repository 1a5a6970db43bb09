#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "decoder/DecoderPool.h"

using Ombrelic::DecodedImage;
using Ombrelic::DecoderPool;
using Ombrelic::ImageDecoder;

namespace
{

// Counts what the pool hands it: requests in hand at once, on this decoder and on all of them.
// Each refuses its picture with a cause that names the decoder and the path.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    int nInHand = 0;
    int nMostInHand = 0;
};

class CountingDecoder : public ImageDecoder
{
  public:
    CountingDecoder(Shared& shared, int id) : m_shared(shared), m_id(id) {}

    std::optional<DecodedImage> DecodeFile(const std::string& path) override
    {
        if (++m_nInHand > 1)
            m_bOverlapped = true;
        {
            std::unique_lock lock(m_shared.mutex);
            m_shared.nMostInHand = std::max(m_shared.nMostInHand, ++m_shared.nInHand);
            m_shared.changed.notify_all();
            // The first requests wait (boundedly) for a second one to be in hand elsewhere.
            m_shared.changed.wait_for(lock, std::chrono::seconds(10),
                                      [&] { return m_shared.nMostInHand >= 2; });
            --m_shared.nInHand;
        }
        t_cause = std::to_string(m_id) + ":" + path;
        --m_nInHand;
        return std::nullopt;
    }
    std::optional<DecodedImage> DecodeBytes(std::string_view) override { return std::nullopt; }
    std::optional<Ombrelic::FileCopy> ReencodeWithoutMetadata(const std::string&,
                                                              FREE_IMAGE_FORMAT) override
    {
        return std::nullopt;
    }
    std::string RefusalCause() const override { return t_cause; }

    bool Overlapped() const { return m_bOverlapped; }

  private:
    Shared& m_shared;
    const int m_id;
    std::atomic<int> m_nInHand{0};
    std::atomic<bool> m_bOverlapped{false};
    static thread_local std::string t_cause;
};

thread_local std::string CountingDecoder::t_cause;

} // namespace

// Requests from several threads are served at once by different decoders, never two at once by
// one, and each thread hears the refusal cause of its own last request.
TEST(DecoderPool, ServesRequestsOnSeveralDecodersAtOnceAndEachThreadHearsItsOwnCause)
{
    Shared shared;
    std::vector<std::unique_ptr<ImageDecoder>> decoders;
    std::vector<CountingDecoder*> counting;
    for (int id = 0; id < 3; ++id) {
        auto decoder = std::make_unique<CountingDecoder>(shared, id);
        counting.push_back(decoder.get());
        decoders.push_back(std::move(decoder));
    }
    DecoderPool pool(std::move(decoders));
    std::atomic<int> nWrongCause{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 30; ++i) {
                    const std::string path = std::to_string(t) + "/" + std::to_string(i);
                    EXPECT_FALSE(pool.DecodeFile(path));
                    const std::string cause = pool.RefusalCause();
                    if (cause.size() < path.size() ||
                        cause.compare(cause.size() - path.size(), path.size(), path) != 0 ||
                        cause[cause.size() - path.size() - 1] != ':')
                        ++nWrongCause;
                }
            });
    }
    EXPECT_EQ(nWrongCause.load(), 0);
    EXPECT_GE(shared.nMostInHand, 2);
    EXPECT_LE(shared.nMostInHand, 3);
    for (const CountingDecoder* decoder : counting)
        EXPECT_FALSE(decoder->Overlapped());
}

// A caller on one thread is always served by the same decoder, so that no other helper starts.
TEST(DecoderPool, OneThreadKeepsToOneDecoder)
{
    Shared shared;
    shared.nMostInHand = 2; // no request waits for company
    std::vector<std::unique_ptr<ImageDecoder>> decoders;
    for (int id = 0; id < 4; ++id)
        decoders.push_back(std::make_unique<CountingDecoder>(shared, id));
    DecoderPool pool(std::move(decoders));
    std::set<std::string> served;
    for (int i = 0; i < 10; ++i) {
        pool.DecodeFile("p" + std::to_string(i));
        const std::string cause = pool.RefusalCause();
        served.insert(cause.substr(0, cause.find(':')));
    }
    EXPECT_EQ(served.size(), 1u);
}

namespace
{

// A decoder whose end, like a sandboxed decoder's letting its helper go, waits a while: here
// (boundedly) until every decoder of the pool is ending, and notes how many it saw ending.
struct Endings {
    std::mutex mutex;
    std::condition_variable changed;
    int nEnding = 0;
    int nLeastSeen = 1 << 30;
};

class EndingDecoder : public CountingDecoder
{
  public:
    EndingDecoder(Shared& shared, Endings& endings, int id, int nDecoders)
        : CountingDecoder(shared, id), m_endings(endings), m_nDecoders(nDecoders)
    {
    }
    ~EndingDecoder() override
    {
        std::unique_lock lock(m_endings.mutex);
        ++m_endings.nEnding;
        m_endings.changed.notify_all();
        m_endings.changed.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return m_endings.nEnding == m_nDecoders; });
        m_endings.nLeastSeen = std::min(m_endings.nLeastSeen, m_endings.nEnding);
    }

  private:
    Endings& m_endings;
    const int m_nDecoders;
};

} // namespace

// The pool lets its decoders go at once, not one after another.
TEST(DecoderPool, LetsItsDecodersGoAllAtOnce)
{
    Shared shared;
    Endings endings;
    constexpr int kDecoders = 4;
    {
        std::vector<std::unique_ptr<ImageDecoder>> decoders;
        for (int id = 0; id < kDecoders; ++id)
            decoders.push_back(std::make_unique<EndingDecoder>(shared, endings, id, kDecoders));
        DecoderPool pool(std::move(decoders));
    }
    EXPECT_EQ(endings.nEnding, kDecoders);
    EXPECT_EQ(endings.nLeastSeen, kDecoders);
}
