#include "EdgeCrop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// nIn input samples stretched to nOut: the window of the filter's support about the sample's
// centre, clipped to the line, each weight divided by their sum. Taps past a window's end weigh
// 0; they read a sample that is there (the last row, or zeros past a row's end) and add nothing.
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

#if defined(__SSE2__)
// Eight samples at once, in four pairs of doubles; every lane is computed as the one-sample code
// computes it (the same products and sums in the same order, the same rounding), so the bytes do
// not depend on the path.
constexpr Index kGroup = 8;

struct Group {
    __m128d pair[4];
};

inline Group LoadBytes(const BYTE* p)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i words =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i low = _mm_unpacklo_epi16(words, zero);
    const __m128i high = _mm_unpackhi_epi16(words, zero);
    return Group{{_mm_cvtepi32_pd(low), _mm_cvtepi32_pd(_mm_shuffle_epi32(low, 0x0E)),
                  _mm_cvtepi32_pd(high), _mm_cvtepi32_pd(_mm_shuffle_epi32(high, 0x0E))}};
}

inline Group Zero()
{
    const __m128d zero = _mm_setzero_pd();
    return Group{{zero, zero, zero, zero}};
}

// sum += weight * samples, lane by lane.
inline void AddProduct(Group& sum, __m128d weight, const Group& samples)
{
    for (int i = 0; i < 4; ++i)
        sum.pair[i] = _mm_add_pd(sum.pair[i], _mm_mul_pd(weight, samples.pair[i]));
}

inline void AddProduct(Group& sum, const double* weights, const Group& samples)
{
    for (int i = 0; i < 4; ++i)
        sum.pair[i] =
            _mm_add_pd(sum.pair[i], _mm_mul_pd(_mm_loadu_pd(weights + 2 * i), samples.pair[i]));
}

inline void StoreBytes(const Group& sum, BYTE* out)
{
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d zero = _mm_setzero_pd();
    const __m128d top = _mm_set1_pd(255.0);
    __m128i whole[4];
    for (int i = 0; i < 4; ++i)
        whole[i] =
            _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_add_pd(sum.pair[i], half), zero), top));
    const __m128i low = _mm_unpacklo_epi64(whole[0], whole[1]);
    const __m128i high = _mm_unpacklo_epi64(whole[2], whole[3]);
    const __m128i words = _mm_packs_epi32(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The same eight samples in two vectors of four doubles, for processors with AVX; the lanes are
// computed as above.
#define OMBRELIC_WIDE_CROP 1

bool HasAvx()
{
    static const bool bAvx = __builtin_cpu_supports("avx");
    return bAvx;
}

[[gnu::target("avx")]] inline __m256d WideLoadBytes(const BYTE* p)
{
    int four = 0;
    std::memcpy(&four, p, sizeof four);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)));
}

[[gnu::target("avx")]] inline void WideStoreBytes(__m256d low, __m256d high, BYTE* out)
{
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d top = _mm256_set1_pd(255.0);
    const __m128i lowWhole =
        _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(_mm256_add_pd(low, half), zero), top));
    const __m128i highWhole =
        _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(_mm256_add_pd(high, half), zero), top));
    const __m128i words = _mm_packs_epi32(lowWhole, highWhole);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// The column pass over whole groups of eight; returns where it stopped.
template <int N>
[[gnu::target("avx")]] Index WideColumnPass(const BYTE* const* rows, const double* weight,
                                            Index nSamples, BYTE* out)
{
    __m256d weights[static_cast<std::size_t>(N)];
    for (int k = 0; k < N; ++k)
        weights[k] = _mm256_set1_pd(weight[k]);
    Index i = 0;
    for (; i + kGroup <= nSamples; i += kGroup) {
        __m256d low = _mm256_setzero_pd();
        __m256d high = _mm256_setzero_pd();
        for (int k = 0; k < N; ++k) {
            low = _mm256_add_pd(low, _mm256_mul_pd(weights[k], WideLoadBytes(rows[k] + i)));
            high = _mm256_add_pd(high, _mm256_mul_pd(weights[k], WideLoadBytes(rows[k] + i + 4)));
        }
        WideStoreBytes(low, high, out + i);
    }
    return i;
}

// The row pass over whole groups of eight of one run; returns where it stopped.
template <int N>
[[gnu::target("avx")]] Index WideRun(const double* const* weights, const BYTE* base, Index step,
                                     Index begin, Index end, BYTE* out)
{
    Index j = begin;
    for (; j + kGroup <= end; j += kGroup) {
        __m256d low = _mm256_setzero_pd();
        __m256d high = _mm256_setzero_pd();
        for (int k = 0; k < N; ++k) {
            const BYTE* p = base + (j - begin) + k * step;
            low = _mm256_add_pd(low,
                                _mm256_mul_pd(_mm256_loadu_pd(weights[k] + j), WideLoadBytes(p)));
            high = _mm256_add_pd(
                high, _mm256_mul_pd(_mm256_loadu_pd(weights[k] + j + 4), WideLoadBytes(p + 4)));
        }
        WideStoreBytes(low, high, out + j);
    }
    return j;
}
#endif

// One output row of the column pass: sample by sample the weighted sum of N source rows, summed
// from the lowest row up.
template <int N>
void ColumnPass(const BYTE* const* rows, const double* weight, Index nSamples, BYTE* out)
{
    Index i = 0;
#if defined(OMBRELIC_WIDE_CROP)
    if (HasAvx())
        i = WideColumnPass<N>(rows, weight, nSamples, out);
#endif
#if defined(__SSE2__)
    __m128d weights[static_cast<std::size_t>(N)];
    for (int k = 0; k < N; ++k)
        weights[k] = _mm_set1_pd(weight[k]);
    for (; i + kGroup <= nSamples; i += kGroup) {
        Group sum = Zero();
        for (int k = 0; k < N; ++k)
            AddProduct(sum, weights[k], LoadBytes(rows[k] + i));
        StoreBytes(sum, out + i);
    }
#endif
    for (; i < nSamples; ++i) {
        double sum = 0.0;
        for (int k = 0; k < N; ++k)
            sum += weight[k] * static_cast<double>(rows[k][i]);
        out[i] = ToByte(sum);
    }
}

// The row pass laid out sample by sample: every channel of an output pixel has its pixel's
// weights, and the output is cut into runs over which each tap reads the input a fixed number of
// samples further on (a stretch of a few per mille moves the window by one input pixel per output
// pixel almost everywhere), so a run is summed like the column pass, a few samples at once.
template <int N> struct RowPlan {
    struct Run {
        Index begin;  // first output sample
        Index end;    // past the last
        Index source; // the input sample tap 0 reads for the first output sample
    };
    std::vector<double> weights[static_cast<std::size_t>(N)]; // weights[k][output sample]
    std::vector<Run> runs;
    int nChannels = 0;

    RowPlan(const Taps& taps, int nChannelCount) : nChannels(nChannelCount)
    {
        const std::size_t nOut = taps.first.size();
        for (int k = 0; k < N; ++k) {
            std::vector<double>& w = weights[k];
            w.resize(nOut * static_cast<std::size_t>(nChannels));
            for (std::size_t u = 0; u < nOut; ++u)
                for (int c = 0; c < nChannels; ++c)
                    w[u * static_cast<std::size_t>(nChannels) + static_cast<std::size_t>(c)] =
                        taps.weights[u][static_cast<std::size_t>(k)];
        }
        for (std::size_t u = 0; u < nOut; ++u) {
            const Index first = taps.first[u];
            const auto sample = static_cast<Index>(u) * nChannels;
            if (u == 0 || first != taps.first[u - 1] + 1)
                runs.push_back(Run{sample, sample, first * nChannels});
            runs.back().end = sample + nChannels;
        }
    }

    void Apply(const BYTE* in, BYTE* out) const
    {
        const Index step = nChannels;
#if defined(OMBRELIC_WIDE_CROP)
        const bool bWide = HasAvx();
        const double* wide[static_cast<std::size_t>(N)];
        for (int k = 0; k < N; ++k)
            wide[k] = weights[k].data();
#endif
        for (const Run& run : runs) {
            const BYTE* base = in + run.source; // read for output sample run.begin
            Index j = run.begin;
#if defined(OMBRELIC_WIDE_CROP)
            if (bWide)
                j = WideRun<N>(wide, base, step, run.begin, run.end, out);
#endif
#if defined(__SSE2__)
            for (; j + kGroup <= run.end; j += kGroup) {
                Group sum = Zero();
                for (int k = 0; k < N; ++k)
                    AddProduct(sum, weights[k].data() + j,
                               LoadBytes(base + (j - run.begin) + k * step));
                StoreBytes(sum, out + j);
            }
#endif
            for (; j < run.end; ++j) {
                double sum = 0.0;
                for (int k = 0; k < N; ++k)
                    sum += weights[k][static_cast<std::size_t>(j)] *
                           static_cast<double>(base[j - run.begin + k * step]);
                out[j] = ToByte(sum);
            }
        }
    }
};

// Both passes over the output rows, split across threads. False when a thread's row of the
// column pass cannot be allocated.
template <int N>
bool Crop(FIBITMAP* source, FIBITMAP* target, Index nCrop, int nChannels, const Taps& columns,
          const RowPlan<N>& rows, unsigned nThreads)
{
    const auto width = static_cast<Index>(FreeImage_GetWidth(source));
    const auto height = static_cast<Index>(FreeImage_GetHeight(source));
    const Index innerHeight = height - 2 * nCrop;
    const Index nSamples = (width - 2 * nCrop) * nChannels;
    const Index offset = nCrop * nChannels;
    const unsigned nBands = ThreadsForPixels(static_cast<std::size_t>(width * height), nThreads);
    std::atomic<bool> failed = false;
    ForEachBand(static_cast<std::size_t>(height), nBands, [&](std::size_t begin, std::size_t end) {
        // The row pass may read a few samples past the end with weight 0 (and a few more for
        // a group of eight): they are zeros.
        const auto nMiddle = static_cast<std::size_t>(nSamples + kTaps * nChannels + 8);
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
                in[k] = FreeImage_GetScanLine(source, static_cast<int>(nCrop + row)) + offset;
            }
            const double* weight = columns.weights[static_cast<std::size_t>(y)].data();
            if (columns.nTaps <= 4)
                ColumnPass<4>(in, weight, nSamples, middle.get());
            else
                ColumnPass<kTaps>(in, weight, nSamples, middle.get());
            rows.Apply(middle.get(), FreeImage_GetScanLine(target, static_cast<int>(y)));
        }
    });
    return !failed;
}

bool CropChannels(FIBITMAP* source, FIBITMAP* target, Index nCrop, int nChannels, unsigned nThreads)
{
    const auto width = static_cast<Index>(FreeImage_GetWidth(source));
    const auto height = static_cast<Index>(FreeImage_GetHeight(source));
    const Taps columns = MakeTaps(height, height - 2 * nCrop);
    const Taps rows = MakeTaps(width, width - 2 * nCrop);
    if (rows.nTaps <= 4)
        return Crop<4>(source, target, nCrop, nChannels, columns, RowPlan<4>(rows, nChannels),
                       nThreads);
    return Crop<kTaps>(source, target, nCrop, nChannels, columns, RowPlan<kTaps>(rows, nChannels),
                       nThreads);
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
        done = CropChannels(source, target.get(), nCrop, static_cast<int>(bpp / 8), nThreads);
    } catch (const std::bad_alloc&) {
        done = false;
    }
    // Null when memory ran out, as the library gives.
    return done ? std::move(target) : nullptr;
}

} // namespace Ombrelic
