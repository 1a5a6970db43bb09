#include "SplineRotation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "adjust/ParallelBands.h"
#include "model/MetaTagPresence.h"

namespace Ombrelic
{

namespace
{

using Index = std::ptrdiff_t;

// The pole of the cubic B-spline's inverse filter, and the number of terms of the causal start
// after which z^n falls below double precision.
const double kPole = std::sqrt(3.0) - 2.0;
const Index kHorizon =
    static_cast<Index>(std::ceil(std::log(DBL_EPSILON) / std::log(std::fabs(kPole))));
// The filter's gain, (1 - z)(1 - 1/z) = 6.
const double kGain = (1.0 - kPole) * (1.0 - 1.0 / kPole);

// Two doubles at once; the compiler keeps them in one SSE register.
using Pair = double __attribute__((vector_size(16)));

inline Pair LoadPair(const double* p)
{
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The causal start of one line of n samples spaced `step` apart, mirrored at its ends.
double InitialCausal(const double* c, Index n, Index step)
{
    const double z = kPole;
    if (kHorizon < n) {
        double zn = z;
        double sum = c[0];
        for (Index k = 1; k < kHorizon; ++k) {
            sum += zn * c[k * step];
            zn *= z;
        }
        return sum;
    }
    double zn = z;
    const double iz = 1.0 / z;
    double z2n = std::pow(z, static_cast<double>(n - 1));
    double sum = c[0] + z2n * c[(n - 1) * step];
    z2n *= z2n * iz;
    for (Index k = 1; k <= n - 2; ++k) {
        sum += (zn + z2n) * c[k * step];
        zn *= z;
        z2n *= iz;
    }
    return sum / (1.0 - zn * zn);
}

// Samples to coefficients along one row of n pixels of C interleaved channels.
template <int C> void FilterRow(double* p, Index n)
{
    const double z = kPole;
    if (n > 1) {
        for (Index k = 0; k < n * C; ++k)
            p[k] *= kGain;
        for (int c = 0; c < C; ++c)
            p[c] = InitialCausal(p + c, n, C);
        for (Index k = 1; k < n; ++k)
            for (int c = 0; c < C; ++c)
                p[k * C + c] += z * p[(k - 1) * C + c];
        for (int c = 0; c < C; ++c)
            p[(n - 1) * C + c] =
                (z / (z * z - 1.0)) * (z * p[(n - 2) * C + c] + p[(n - 1) * C + c]);
        for (Index k = n - 2; k >= 0; --k)
            for (int c = 0; c < C; ++c)
                p[k * C + c] = z * (p[(k + 1) * C + c] - p[k * C + c]);
    }
}

// Samples to coefficients down the columns [begin, end) of the plane (in doubles of a row), every
// column on its own but a whole stretch of a row at a time. The samples are already scaled by the
// filter's gain.
void FilterColumns(double* plane, Index rowStride, Index nRows, Index begin, Index end)
{
    if (nRows < 2)
        return;
    const double z = kPole;
    const auto row = [&](Index y) { return plane + y * rowStride; };
    double* first = row(0);
    if (kHorizon < nRows) {
        double zn = z;
        for (Index k = 1; k < kHorizon; ++k) {
            const double* r = row(k);
            for (Index i = begin; i < end; ++i)
                first[i] += zn * r[i];
            zn *= z;
        }
    } else {
        double zn = z;
        const double iz = 1.0 / z;
        double z2n = std::pow(z, static_cast<double>(nRows - 1));
        const double* last = row(nRows - 1);
        for (Index i = begin; i < end; ++i)
            first[i] = first[i] + z2n * last[i];
        z2n *= z2n * iz;
        for (Index k = 1; k <= nRows - 2; ++k) {
            const double* r = row(k);
            const double weight = zn + z2n;
            for (Index i = begin; i < end; ++i)
                first[i] += weight * r[i];
            zn *= z;
            z2n *= iz;
        }
        const double norm = 1.0 - zn * zn;
        for (Index i = begin; i < end; ++i)
            first[i] = first[i] / norm;
    }
    for (Index y = 1; y < nRows; ++y) {
        double* r = row(y);
        const double* above = row(y - 1);
        for (Index i = begin; i < end; ++i)
            r[i] += z * above[i];
    }
    {
        double* r = row(nRows - 1);
        const double* above = row(nRows - 2);
        const double factor = z / (z * z - 1.0);
        for (Index i = begin; i < end; ++i)
            r[i] = factor * (z * above[i] + r[i]);
    }
    for (Index y = nRows - 2; y >= 0; --y) {
        double* r = row(y);
        const double* below = row(y + 1);
        for (Index i = begin; i < end; ++i)
            r[i] = z * (below[i] - r[i]);
    }
}

// Index k of a line of n, mirrored at both ends (whole-sample symmetry: ... 2 1 0 1 2 ...).
inline Index Mirror(Index k, Index n)
{
    if (n == 1)
        return 0;
    const Index period = 2 * n - 2;
    k = k < 0 ? -k - period * (-k / period) : k - period * (k / period);
    return n <= k ? period - k : k;
}

// The four cubic B-spline weights at offset w from the second of four samples.
inline void Weights(double w, double (&weight)[4])
{
    weight[3] = (1.0 / 6.0) * w * w * w;
    weight[0] = (1.0 / 6.0) + (1.0 / 2.0) * w * (w - 1.0) - weight[3];
    weight[2] = w + weight[0] - 2.0 * weight[3];
    weight[1] = 1.0 - weight[0] - weight[2] - weight[3];
}

// floor(value) for the finite values of a position or a sample, without a call into the maths
// library: truncation, one less below zero where something was cut off.
inline Index Floor(double value)
{
    const auto truncated = static_cast<Index>(value);
    return value < static_cast<double>(truncated) ? truncated - 1 : truncated;
}

// floor(value + 0.5) clamped to 0..255. Below 0 and from 255 on the clamp decides; between, the
// floor of a non-negative value is its truncation, so the floor's own test (as hard to predict
// as the sample) is not needed. The wide sums below do the same on all lanes without a branch.
inline BYTE ToByte(double value)
{
    return static_cast<BYTE>(static_cast<int>(std::min(std::max(value + 0.5, 0.0), 255.0)));
}

// The spline's C channels at one position, summed tap by tap in the published order: each of the
// four rows as the weighted sum of its four coefficients, then the rows weighted.
template <int C> struct Taps;

template <> struct Taps<1> {
    static void Sum(const double* const (&rows)[4], const Index (&xIndex)[4],
                    const double (&xWeight)[4], const double (&yWeight)[4], BYTE* out)
    {
        double value = 0.0;
        for (int j = 0; j < 4; ++j) {
            const double* p = rows[j];
            double w = 0.0;
            for (int i = 0; i < 4; ++i)
                w += xWeight[i] * p[xIndex[i]];
            value += yWeight[j] * w;
        }
        out[0] = ToByte(value);
    }
};

template <> struct Taps<3> {
    static void Sum(const double* const (&rows)[4], const Index (&xIndex)[4],
                    const double (&xWeight)[4], const double (&yWeight)[4], BYTE* out)
    {
        Pair value01 = {0.0, 0.0};
        double value2 = 0.0;
        for (int j = 0; j < 4; ++j) {
            const double* p = rows[j];
            Pair w01 = {0.0, 0.0};
            double w2 = 0.0;
            for (int i = 0; i < 4; ++i) {
                const double* q = p + xIndex[i] * 3;
                w01 += xWeight[i] * LoadPair(q);
                w2 += xWeight[i] * q[2];
            }
            value01 += yWeight[j] * w01;
            value2 += yWeight[j] * w2;
        }
        out[0] = ToByte(value01[0]);
        out[1] = ToByte(value01[1]);
        out[2] = ToByte(value2);
    }
};

template <> struct Taps<4> {
    static void Sum(const double* const (&rows)[4], const Index (&xIndex)[4],
                    const double (&xWeight)[4], const double (&yWeight)[4], BYTE* out)
    {
        Pair value01 = {0.0, 0.0};
        Pair value23 = {0.0, 0.0};
        for (int j = 0; j < 4; ++j) {
            const double* p = rows[j];
            Pair w01 = {0.0, 0.0};
            Pair w23 = {0.0, 0.0};
            for (int i = 0; i < 4; ++i) {
                const double* q = p + xIndex[i] * 4;
                w01 += xWeight[i] * LoadPair(q);
                w23 += xWeight[i] * LoadPair(q + 2);
            }
            value01 += yWeight[j] * w01;
            value23 += yWeight[j] * w23;
        }
        out[0] = ToByte(value01[0]);
        out[1] = ToByte(value01[1]);
        out[2] = ToByte(value23[0]);
        out[3] = ToByte(value23[1]);
    }
};

// The same sums with all the channels of a pixel in one vector of four doubles, for processors
// with AVX: each lane is computed as the channel is computed above (the same products and sums in
// the same order), so the bytes do not change. For three channels the fourth lane reads the next
// coefficient (the plane has one spare at its end) and is dropped.
#if defined(__x86_64__) && defined(__GNUC__)
#define OMBRELIC_WIDE_TAPS 1
using Quad = double __attribute__((vector_size(32)));

template <int C> struct WideTaps {
    [[gnu::always_inline]] static inline void Sum(const double* const (&rows)[4],
                                                  const Index (&xIndex)[4],
                                                  const double (&xWeight)[4],
                                                  const double (&yWeight)[4], BYTE* out)
    {
        Quad value = {0.0, 0.0, 0.0, 0.0};
        for (int j = 0; j < 4; ++j) {
            const double* p = rows[j];
            Quad w = {0.0, 0.0, 0.0, 0.0};
            for (int i = 0; i < 4; ++i) {
                Quad q;
                std::memcpy(&q, p + xIndex[i] * C, sizeof q);
                w += xWeight[i] * q;
            }
            value += yWeight[j] * w;
        }
        // ToByte on every lane at once, without a branch.
        using QuadInt = int __attribute__((vector_size(16)));
        const Quad zero = {0.0, 0.0, 0.0, 0.0};
        const Quad top = {255.0, 255.0, 255.0, 255.0};
        Quad rounded = value + 0.5;
        rounded = rounded < zero ? zero : rounded;
        rounded = rounded > top ? top : rounded;
        const QuadInt whole = __builtin_convertvector(rounded, QuadInt);
        for (int c = 0; c < C; ++c)
            out[c] = static_cast<BYTE>(whole[c]);
    }
};
#endif

struct Geometry {
    double a11, a12, a21, a22, xShift, yShift;
};

// The inverse map of a rotation by dAngle degrees about (xOrigin, yOrigin), in rows counted from
// the top: output (x, y) reads the source at (xShift + a11 x + a12 y, yShift + a21 x + a22 y).
Geometry RotationGeometry(double dAngle, double xOrigin, double yOrigin)
{
    const double angle = dAngle * std::numbers::pi / 180.0;
    Geometry g{};
    g.a11 = std::cos(angle);
    g.a12 = -std::sin(angle);
    g.a21 = std::sin(angle);
    g.a22 = std::cos(angle);
    const double x0 = g.a11 * xOrigin + g.a12 * yOrigin;
    const double y0 = g.a21 * xOrigin + g.a22 * yOrigin;
    g.xShift = xOrigin - x0;
    g.yShift = yOrigin - y0;
    return g;
}

template <int C> struct Rotation {
    const double* plane;
    Index width;
    Index height;
    Index rowStride;
    Geometry g;

    // Output rows [begin, end), counted from the top, into the bitmap, the taps summed by Sum.
    template <typename Sum>
    [[gnu::always_inline]] inline void Rows(FIBITMAP* target, Index begin, Index end) const
    {
        for (Index y = begin; y < end; ++y) {
            BYTE* out = FreeImage_GetScanLine(target, static_cast<int>(height - 1 - y));
            const double x0 = g.a12 * static_cast<double>(y) + g.xShift;
            const double y0 = g.a22 * static_cast<double>(y) + g.yShift;
            for (Index x = 0; x < width; ++x) {
                const double x1 = x0 + g.a11 * static_cast<double>(x);
                const double y1 = y0 + g.a21 * static_cast<double>(x);
                Pixel<Sum>(x1, y1, out + x * C);
            }
        }
    }

    template <typename Sum>
    [[gnu::always_inline]] inline void Pixel(double x1, double y1, BYTE* out) const
    {
        const Index i = Floor(x1) - 1;
        const Index j = Floor(y1) - 1;
        double xWeight[4];
        double yWeight[4];
        Weights(x1 - static_cast<double>(i + 1), xWeight);
        Weights(y1 - static_cast<double>(j + 1), yWeight);
        Index xIndex[4];
        const double* rows[4];
        const bool inside = i >= 0 && i + 3 < width && j >= 0 && j + 3 < height;
        for (Index k = 0; k < 4; ++k) {
            xIndex[k] = inside ? i + k : Mirror(i + k, width);
            rows[k] = plane + (inside ? j + k : Mirror(j + k, height)) * rowStride;
        }
        Sum::Sum(rows, xIndex, xWeight, yWeight, out);
    }
};

template <int C>
void RotationRows(const Rotation<C>& rotation, FIBITMAP* target, Index begin, Index end)
{
    rotation.template Rows<Taps<C>>(target, begin, end);
}

#if defined(OMBRELIC_WIDE_TAPS)
template <int C>
[[gnu::target("avx")]] void WideRotationRows(const Rotation<C>& rotation, FIBITMAP* target,
                                             Index begin, Index end)
{
    rotation.template Rows<WideTaps<C>>(target, begin, end);
}

bool HasAvx()
{
    static const bool bAvx = __builtin_cpu_supports("avx");
    return bAvx;
}
#endif

// The output rows with the widest sums this processor has.
template <int C>
void InterpolateRows(const Rotation<C>& rotation, FIBITMAP* target, Index begin, Index end)
{
#if defined(OMBRELIC_WIDE_TAPS)
    if (C > 1 && HasAvx()) {
        WideRotationRows<C>(rotation, target, begin, end);
        return;
    }
#endif
    RotationRows<C>(rotation, target, begin, end);
}

template <int C>
void Rotate(FIBITMAP* source, FIBITMAP* target, const RotationRequest& request, double* plane,
            unsigned nThreads)
{
    const auto width = static_cast<Index>(FreeImage_GetWidth(source));
    const auto height = static_cast<Index>(FreeImage_GetHeight(source));
    const Index rowStride = width * C;
    const auto rows = static_cast<std::size_t>(height);

    // Samples into the plane, rows from the top, each row filtered as soon as it is in.
    ForEachBand(rows, nThreads, [&](std::size_t begin, std::size_t end) {
        for (auto y = static_cast<Index>(begin); y < static_cast<Index>(end); ++y) {
            const BYTE* in = FreeImage_GetScanLine(source, static_cast<int>(height - 1 - y));
            double* p = plane + y * rowStride;
            for (Index x = 0; x < width; ++x) {
                const BYTE* pixel = in + (request.bMirrored ? width - 1 - x : x) * C;
                for (int c = 0; c < C; ++c)
                    p[x * C + c] = pixel[c];
            }
            FilterRow<C>(p, width);
            // The column filter's own scaling, done while the row is at hand.
            if (height > 1)
                for (Index k = 0; k < rowStride; ++k)
                    p[k] *= kGain;
        }
    });
    // Columns in stretches of whole cache lines.
    constexpr Index kStretch = 64;
    const auto nStretches = static_cast<std::size_t>((rowStride + kStretch - 1) / kStretch);
    ForEachBand(nStretches, nThreads, [&](std::size_t begin, std::size_t end) {
        FilterColumns(plane, rowStride, height, static_cast<Index>(begin) * kStretch,
                      std::min(rowStride, static_cast<Index>(end) * kStretch));
    });

    const Rotation<C> rotation{plane, width, height, rowStride,
                               RotationGeometry(request.dAngle, static_cast<double>(width) * 0.5,
                                                static_cast<double>(height) * 0.5)};
    ForEachBand(rows, nThreads, [&](std::size_t begin, std::size_t end) {
        InterpolateRows<C>(rotation, target, static_cast<Index>(begin), static_cast<Index>(end));
    });
}

void SetGreyPalette(FIBITMAP* bitmap)
{
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<BYTE>(i);
        palette[i] = RGBQUAD{level, level, level, 0};
    }
}

} // namespace

RotationScratch::RotationScratch() = default;
RotationScratch::~RotationScratch() = default;

void RotationScratch::Recycle(FreeImageBitmap bitmap)
{
    if (bitmap && FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP) {
        const unsigned bpp = FreeImage_GetBPP(bitmap.get());
        if (bpp == 8 || bpp == 24 || bpp == 32)
            m_spare = std::move(bitmap);
    }
}

double* RotationScratch::Coefficients(std::size_t nCount)
{
    if (nCount > m_nCoefficients) {
        m_coefficients.reset();
        m_coefficients = std::make_unique_for_overwrite<double[]>(nCount);
        m_nCoefficients = nCount;
    }
    return m_coefficients.get();
}

std::uint64_t RotationScratch::KeptBytes() const
{
    const std::uint64_t spare = m_spare ? std::uint64_t{FreeImage_GetPitch(m_spare.get())} *
                                              FreeImage_GetHeight(m_spare.get())
                                        : 0;
    return std::uint64_t{m_nCoefficients} * sizeof(double) + spare;
}

void RotationScratch::Release()
{
    m_coefficients.reset();
    m_nCoefficients = 0;
    m_spare.reset();
}

FreeImageBitmap RotationScratch::TakeBitmap(unsigned nWidth, unsigned nHeight, unsigned nBpp)
{
    FIBITMAP* spare = m_spare.get();
    if (spare == nullptr || FreeImage_GetWidth(spare) != nWidth ||
        FreeImage_GetHeight(spare) != nHeight || FreeImage_GetBPP(spare) != nBpp)
        return nullptr;
    if (nBpp != 8 && (FreeImage_GetRedMask(spare) != FI_RGBA_RED_MASK ||
                      FreeImage_GetGreenMask(spare) != FI_RGBA_GREEN_MASK ||
                      FreeImage_GetBlueMask(spare) != FI_RGBA_BLUE_MASK))
        return nullptr;
    for (int model = 0; model < kMetadataModelCount; ++model)
        FreeImage_SetMetadata(static_cast<FREE_IMAGE_MDMODEL>(model), spare, nullptr, nullptr);
    FreeImage_DestroyICCProfile(spare);
    FreeImage_SetBackgroundColor(spare, nullptr);
    FreeImage_SetTransparencyTable(spare, nullptr, 0);
    FreeImage_SetThumbnail(spare, nullptr);
    return std::move(m_spare);
}

bool CanSplineRotate(FIBITMAP* bitmap)
{
    if (bitmap == nullptr || FreeImage_GetImageType(bitmap) != FIT_BITMAP)
        return false;
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    return bpp == 8 || bpp == 24 || bpp == 32;
}

FreeImageBitmap SplineRotateAboutCentre(FIBITMAP* source, const RotationRequest& request,
                                        RotationScratch* scratch)
{
    if (!CanSplineRotate(source) || !std::isfinite(request.dAngle))
        return nullptr;
    const unsigned width = FreeImage_GetWidth(source);
    const unsigned height = FreeImage_GetHeight(source);
    const unsigned bpp = FreeImage_GetBPP(source);
    const int channels = static_cast<int>(bpp / 8);

    FreeImageBitmap target = scratch != nullptr ? scratch->TakeBitmap(width, height, bpp) : nullptr;
    if (!target)
        target.reset(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height),
                                        static_cast<int>(bpp), FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                        FI_RGBA_BLUE_MASK));
    if (!target)
        return nullptr;
    if (bpp == 8)
        SetGreyPalette(target.get());
    FreeImage_SetDotsPerMeterX(target.get(), FreeImage_GetDotsPerMeterX(source));
    FreeImage_SetDotsPerMeterY(target.get(), FreeImage_GetDotsPerMeterY(source));
    if (request.bMetadata)
        FreeImage_CloneMetadata(target.get(), source);

    // One coefficient more than the pixels have: the wide sums of three channels read it.
    const std::size_t nCoefficients =
        static_cast<std::size_t>(width) * height * static_cast<std::size_t>(channels);
    std::unique_ptr<double[]> own;
    double* plane = nullptr;
    try {
        if (scratch != nullptr) {
            plane = scratch->Coefficients(nCoefficients + 1);
        } else {
            own = std::make_unique_for_overwrite<double[]>(nCoefficients + 1);
            plane = own.get();
        }
    } catch (const std::bad_alloc&) {
        return nullptr; // as the library does when it runs out of memory
    }
    plane[nCoefficients] = 0.0;

    const unsigned nThreads =
        ThreadsForPixels(static_cast<std::size_t>(width) * height, request.nThreads);
    switch (channels) {
    case 1:
        Rotate<1>(source, target.get(), request, plane, nThreads);
        break;
    case 3:
        Rotate<3>(source, target.get(), request, plane, nThreads);
        break;
    default:
        Rotate<4>(source, target.get(), request, plane, nThreads);
        break;
    }
    return target;
}

} // namespace Ombrelic
