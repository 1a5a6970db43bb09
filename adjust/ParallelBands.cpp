/*
 * Cuts a count into contiguous bands run on short-lived threads, and decides how many threads
 * pixel work gets.
 */
#include "ParallelBands.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace Ombrelic
{

unsigned AvailableCores()
{
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned ThreadsForPixels(std::size_t nPixels, unsigned nThreads)
{
    constexpr std::size_t kPixelsPerThread = 1 << 15;
    // 180 x 180 pixels (32400) stay on one thread, whatever nThreads says.
    if (nPixels < kPixelsPerThread)
        return 1;
    return nThreads == 0 ? AvailableCores() : nThreads;
}

void ForEachBand(std::size_t nCount, unsigned nThreads,
                 const std::function<void(std::size_t, std::size_t)>& work)
{
    // Zero bands would make nBands - 1 wrap around.
    if (nCount == 0)
        return;
    const std::size_t nBands =
        std::min<std::size_t>(nCount, nThreads == 0 ? AvailableCores() : nThreads);
    // Ten items in four bands split at 0, 2, 5, 7, 10.
    const auto bandBegin = [&](std::size_t band) { return nCount * band / nBands; };
    // Declared after bandBegin, so the threads are joined before the locals they reference go.
    std::vector<std::jthread> helpers;
    helpers.reserve(nBands - 1);
    for (std::size_t band = 1; band < nBands; ++band)
        helpers.emplace_back([&, band] { work(bandBegin(band), bandBegin(band + 1)); });
    work(0, bandBegin(1));
    // The helpers are joined here, when the vector goes away.
}

} // namespace Ombrelic
