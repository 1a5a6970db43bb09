#pragma once

#include <cstddef>
#include <functional>

namespace Ombrelic
{

// The number of threads a piece of pixel work may use when its caller leaves it open (0): the
// machine's cores, at least one.
unsigned AvailableCores();

// The threads for pixel work over nPixels pixels: one for small bitmaps, where starting threads
// costs more than it saves, else nThreads (0: AvailableCores()).
unsigned ThreadsForPixels(std::size_t nPixels, unsigned nThreads);

// Splits [0, nCount) into up to nThreads consecutive bands of nearly equal size and runs
// work(begin, end) for each, the first on the calling thread and the others on threads of their
// own, and returns when all are done. nThreads 0 means AvailableCores(). Work that throws ends the
// program (the bands share nothing the caller could recover).
void ForEachBand(std::size_t nCount, unsigned nThreads,
                 const std::function<void(std::size_t, std::size_t)>& work);

} // namespace Ombrelic
