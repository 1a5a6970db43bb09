/*
 * Shares a fixed set of decoders among the calling threads. The request methods go through Served,
 * which takes a decoder off the free list, waiting if there is none, runs the request without
 * holding the lock and puts the decoder back even when the request throws. The free list holds
 * bare pointers to the owned decoders and is guarded by the mutex, while the refusal cause is kept
 * per thread and needs no lock.
 */
#include "decoder/DecoderPool.h"

#include <stdexcept>
#include <thread>

namespace Ombrelic
{

namespace
{

// The cause of the last refusal of a request made on this thread (RefusalCause).
thread_local std::string t_refusalCause;

} // namespace

DecoderPool::DecoderPool(std::vector<std::unique_ptr<ImageDecoder>> decoders)
    : m_decoders(std::move(decoders))
{
    if (m_decoders.empty())
        throw std::invalid_argument("a decoder pool needs a decoder");
    // Filled in reverse because Served takes from the back: with decoders A, B and C the list is
    // C, B, A, and A serves first.
    for (auto it = m_decoders.rbegin(); it != m_decoders.rend(); ++it)
        m_free.push_back(it->get());
}

DecoderPool::~DecoderPool()
{
    // A helper takes a moment to end once let go: the decoders let theirs go all at once rather
    // than one after another. One that gets no thread is let go of here.
    std::vector<std::jthread> endings;
    // The threads refer to elements of m_decoders, which is not resized here; they are joined as
    // the vector of threads goes out of scope, before that member is destroyed.
    for (std::unique_ptr<ImageDecoder>& decoder : m_decoders) {
        try {
            endings.emplace_back([&decoder] { decoder.reset(); });
        } catch (...) { // no thread, or no room for one
            decoder.reset();
        }
    }
}

template <typename Ask> auto DecoderPool::Served(Ask ask)
{
    ImageDecoder* decoder = nullptr;
    {
        std::unique_lock lock(m_mutex);
        m_freed.wait(lock, [this] { return !m_free.empty(); });
        decoder = m_free.back();
        m_free.pop_back();
    }
    // Handed back however the request ends.
    struct Return {
        DecoderPool& pool;
        ImageDecoder* decoder;
        ~Return()
        {
            // Read while the decoder is still off the list; once it is back, another thread's
            // request could replace its cause.
            t_refusalCause = decoder->RefusalCause();
            {
                const std::lock_guard lock(pool.m_mutex);
                pool.m_free.push_back(decoder);
            }
            pool.m_freed.notify_one();
        }
    } handBack{*this, decoder};
    return ask(*decoder);
}

std::optional<DecodedImage> DecoderPool::DecodeFile(const std::string& path)
{
    return Served([&](ImageDecoder& decoder) { return decoder.DecodeFile(path); });
}

std::optional<DecodedImage> DecoderPool::DecodeBytes(std::string_view bytes)
{
    return Served([&](ImageDecoder& decoder) { return decoder.DecodeBytes(bytes); });
}

std::optional<DecodedImage> DecoderPool::DecodePreview(std::string_view bytes, unsigned side)
{
    return Served([&](ImageDecoder& decoder) { return decoder.DecodePreview(bytes, side); });
}

std::optional<DecodedImage> DecoderPool::DecodeFilePreview(const std::string& path, unsigned side)
{
    return Served([&](ImageDecoder& decoder) { return decoder.DecodeFilePreview(path, side); });
}

std::optional<PictureFacts> DecoderPool::DescribeFile(const std::string& path)
{
    return Served([&](ImageDecoder& decoder) { return decoder.DescribeFile(path); });
}

std::optional<FileCopy> DecoderPool::CopyWithoutMetadata(const std::string& path)
{
    return Served([&](ImageDecoder& decoder) { return decoder.CopyWithoutMetadata(path); });
}

std::optional<FileCopy> DecoderPool::ReencodeWithoutMetadata(const std::string& path,
                                                             FREE_IMAGE_FORMAT format)
{
    return Served(
        [&](ImageDecoder& decoder) { return decoder.ReencodeWithoutMetadata(path, format); });
}

std::string DecoderPool::RefusalCause() const
{
    return t_refusalCause;
}

void DecoderPool::DecodeFiles(const std::vector<std::string>& paths, const EachDecoded& each)
{
    Served([&](ImageDecoder& decoder) {
        decoder.DecodeFiles(paths, [&](std::size_t index, std::optional<DecodedImage> image) {
            // Copied before the callback runs, so that RefusalCause called inside it tells of this
            // very file. The decoder is still taken then: a request to the pool from the callback
            // needs a second one.
            t_refusalCause = decoder.RefusalCause();
            each(index, std::move(image));
        });
        return true;
    });
}

} // namespace Ombrelic
