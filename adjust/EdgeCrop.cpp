#include "EdgeCrop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "adjust/ParallelBands.h"

namespace Ombrelic
{

namespace
{

using Index = std::ptrdiff_t;

// A stretch never widens the Catmull-Rom filter (support 2 on either side), so an output sample
// has four taps; a fifth is room for a window that rounding makes one longer.
constexpr int kTaps = 5;

// The Catmull-Rom cubic (B = 0, C = 1/2), in Horner form.
double CatmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return x * x * (1.5 * x - 2.5) + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// For each of nOut output samples the first of its input samples and its weights, over a line of
// nIn input samples stretched to nOut. Taps past the window's end weigh 0 and point at its first
// sample, which adds nothing to a sum.
struct Taps {
    std::vector<Index> first;
    std::vector<std::array<double, kTaps>> weights;
    int nTaps = 0; // the longest window
};

Taps MakeTaps(Index nOut, Index nIn)
{
    Taps taps;
    taps.first.resize(static_cast<std::size_t>(nOut));
    taps.weights.resize(static_cast<std::size_t>(nOut));
    const double scale = static_cast<double>(nOut) / static_cast<double>(nIn);
    constexpr double kWidth = 2.0;
    for (Index u = 0; u < nOut; ++u) {
        const double centre = static_cast<double>(u) / scale + 0.5 / scale;
        const Index left =
            std::max<Index>(0, static_cast<Index>(std::floor(centre - kWidth + 0.5)));
        const Index right =
            std::min<Index>(static_cast<Index>(std::floor(centre + kWidth + 0.5)), nIn);
        std::array<double, kTaps> weight{};
        double total = 0.0;
        const Index count = std::min<Index>(right - left, kTaps);
        for (Index k = 0; k < count; ++k) {
            weight[static_cast<std::size_t>(k)] =
                CatmullRom(centre - static_cast<double>(left + k) - 0.5);
            total += weight[static_cast<std::size_t>(k)];
        }
        for (Index k = 0; k < count; ++k)
            weight[static_cast<std::size_t>(k)] /= total;
        taps.first[static_cast<std::size_t>(u)] = left;
        taps.weights[static_cast<std::size_t>(u)] = weight;
        taps.nTaps = std::max(taps.nTaps, static_cast<int>(count));
    }
    return taps;
}

// Rounded half up and clamped to a byte, as (int)(value + 0.5) clamped to 0..255 gives it.
inline BYTE ToByte(double value)
{
    return static_cast<BYTE>(static_cast<int>(std::clamp(value + 0.5, 0.0, 255.0)));
}

// One output row of the column pass: the weighted sum of N source rows, sample by sample.
template <int N>
void ColumnPass(const BYTE* const* rows, const double* weight, Index nSamples, BYTE* out)
{
    for (Index i = 0; i < nSamples; ++i) {
        double sum = 0.0;
        for (int k = 0; k < N; ++k)
            sum += weight[k] * static_cast<double>(rows[k][i]);
        out[i] = ToByte(sum);
    }
}

// One output row of the row pass, C channels a pixel, N taps a pixel.
template <int C, int N> void RowPass(const BYTE* in, const Taps& taps, Index nWidth, BYTE* out)
{
    for (Index u = 0; u < nWidth; ++u) {
        const BYTE* p = in + taps.first[static_cast<std::size_t>(u)] * C;
        const double* weight = taps.weights[static_cast<std::size_t>(u)].data();
        double sum[4] = {}; // C of them used
        for (int k = 0; k < N; ++k)
            for (int c = 0; c < C; ++c)
                sum[c] += weight[k] * static_cast<double>(p[k * C + c]);
        for (int c = 0; c < C; ++c)
            out[u * C + c] = ToByte(sum[c]);
    }
}

// Both passes over the output rows, split across threads. False when a thread's row of the
// column pass cannot be allocated.
template <int C, int N>
bool Crop(FIBITMAP* source, FIBITMAP* target, Index nCrop, const Taps& columns, const Taps& rows,
          unsigned nThreads)
{
    const auto width = static_cast<Index>(FreeImage_GetWidth(source));
    const auto height = static_cast<Index>(FreeImage_GetHeight(source));
    const Index innerHeight = height - 2 * nCrop;
    const Index nSamples = (width - 2 * nCrop) * C;
    const unsigned nBands = ThreadsForPixels(static_cast<std::size_t>(width * height), nThreads);
    std::atomic<bool> failed = false;
    ForEachBand(static_cast<std::size_t>(height), nBands, [&](std::size_t begin, std::size_t end) {
        // The row pass may read a few samples past the end with weight 0: they are zeros.
        const std::size_t nMiddle = static_cast<std::size_t>(nSamples) + kTaps * C;
        const std::unique_ptr<BYTE[]> middle(new (std::nothrow) BYTE[nMiddle]());
        if (!middle) {
            failed = true;
            return;
        }
        for (auto y = static_cast<Index>(begin); y < static_cast<Index>(end); ++y) {
            // Rows counted from the bottom, as the bitmap keeps them.
            const BYTE* in[kTaps];
            const Index first = columns.first[static_cast<std::size_t>(y)];
            for (int k = 0; k < kTaps; ++k) {
                const Index row = std::min(first + k, innerHeight - 1);
                in[k] = FreeImage_GetScanLine(source, static_cast<int>(nCrop + row)) + nCrop * C;
            }
            const double* weight = columns.weights[static_cast<std::size_t>(y)].data();
            if (columns.nTaps <= 4)
                ColumnPass<4>(in, weight, nSamples, middle.get());
            else
                ColumnPass<kTaps>(in, weight, nSamples, middle.get());
            RowPass<C, N>(middle.get(), rows, width,
                          FreeImage_GetScanLine(target, static_cast<int>(y)));
        }
    });
    return !failed;
}

template <int C>
bool CropChannels(FIBITMAP* source, FIBITMAP* target, Index nCrop, unsigned nThreads)
{
    const auto width = static_cast<Index>(FreeImage_GetWidth(source));
    const auto height = static_cast<Index>(FreeImage_GetHeight(source));
    const Taps columns = MakeTaps(height, height - 2 * nCrop);
    const Taps rows = MakeTaps(width, width - 2 * nCrop);
    if (rows.nTaps <= 4)
        return Crop<C, 4>(source, target, nCrop, columns, rows, nThreads);
    return Crop<C, kTaps>(source, target, nCrop, columns, rows, nThreads);
}

bool IsStandard(FIBITMAP* bitmap)
{
    return FreeImage_GetImageType(bitmap) == FIT_BITMAP;
}

} // namespace

bool CanEdgeCrop(FIBITMAP* bitmap, int nCrop)
{
    if (bitmap == nullptr || !IsStandard(bitmap) || nCrop < 1)
        return false;
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    const auto twice = 2u * static_cast<unsigned>(nCrop);
    if (width <= twice || height <= twice)
        return false;
    switch (FreeImage_GetBPP(bitmap)) {
    case 8: {
        if (FreeImage_IsTransparent(bitmap) || FreeImage_GetTransparencyCount(bitmap) != 0)
            return false;
        return FreeImage_GetColorType(bitmap) == FIC_MINISBLACK;
    }
    case 24:
    case 32:
        return FreeImage_GetRedMask(bitmap) == FI_RGBA_RED_MASK &&
               FreeImage_GetGreenMask(bitmap) == FI_RGBA_GREEN_MASK &&
               FreeImage_GetBlueMask(bitmap) == FI_RGBA_BLUE_MASK;
    default:
        return false;
    }
}

FreeImageBitmap EdgeCrop(FIBITMAP* bitmap, int nCrop, unsigned nThreads)
{
    if (!CanEdgeCrop(bitmap, nCrop))
        return nullptr;
    FIBITMAP* source = bitmap;
    const unsigned width = FreeImage_GetWidth(source);
    const unsigned height = FreeImage_GetHeight(source);
    const unsigned bpp = FreeImage_GetBPP(source);
    FreeImageBitmap target(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height),
                                              static_cast<int>(bpp), FI_RGBA_RED_MASK,
                                              FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!target)
        return nullptr;
    if (bpp == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(target.get());
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<BYTE>(i);
            palette[i] = RGBQUAD{level, level, level, 0};
        }
    }
    FreeImage_SetDotsPerMeterX(target.get(), FreeImage_GetDotsPerMeterX(bitmap));
    FreeImage_SetDotsPerMeterY(target.get(), FreeImage_GetDotsPerMeterY(bitmap));
    FreeImage_CloneMetadata(target.get(), bitmap);

    bool done = false;
    try {
        switch (bpp) {
        case 8:
            done = CropChannels<1>(source, target.get(), nCrop, nThreads);
            break;
        case 24:
            done = CropChannels<3>(source, target.get(), nCrop, nThreads);
            break;
        default:
            done = CropChannels<4>(source, target.get(), nCrop, nThreads);
            break;
        }
    } catch (const std::bad_alloc&) {
        done = false;
    }
    // Null when memory ran out, as the library gives.
    return done ? std::move(target) : nullptr;
}

} // namespace Ombrelic
