/*
 * Turns generator draws into the adjustment values of random copies. The FromDraw functions depend
 * on their argument alone, and the Draw functions feed them from an AdjustRandom. Its state moves
 * on with every draw, so the seed and the order of calls together decide the values.
 */
#include "AdjustRandom.h"

#include <algorithm>

#include "adjust/AdjustSettings.h"

namespace Ombrelic
{

int AdjustRandom::Draw()
{
    // Unsigned arithmetic wraps modulo 2^32. From seed 1 the state becomes 2745024, and the shift
    // by 16 bits gives 41.
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFFu);
}

std::uint32_t SeedFromTime(std::time_t now)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) & 0xFFFFFFFFu);
}

namespace
{

int SignedPercentValue(int nDraw)
{
    const int r = nDraw % 61;
    // Draw 41 becomes 46 and stays positive, draw 10 becomes 15 and then -15, and draw 58 skips
    // the addition.
    const int v = r <= 55 ? r + 5 : r;
    return v < 35 ? -v : v;
}

} // namespace

double SignedPercentFromDraw(int nDraw)
{
    return static_cast<double>(static_cast<float>(SignedPercentValue(nDraw)));
}

double GammaFromDraw(int nDraw)
{
    const float s = static_cast<float>(SignedPercentValue(nDraw));
    const float gamma = (s + 100.0f) / 100.0f;
    return std::max(kMinGamma, static_cast<double>(gamma));
}

double DrawSignedPercent(AdjustRandom& random)
{
    return SignedPercentFromDraw(random.Draw());
}

double DrawGamma(AdjustRandom& random)
{
    return GammaFromDraw(random.Draw());
}

int DrawCrop(AdjustRandom& random)
{
    return random.Draw() % 6;
}

double DrawAngle(AdjustRandom& random)
{
    return static_cast<double>(random.Draw() % 31 - 15);
}

AdjustDraw DrawAutoVariant(AdjustRandom& random)
{
    AdjustDraw draw;
    draw.dGamma = DrawGamma(random);
    draw.dBrightness = DrawSignedPercent(random);
    draw.dContrast = DrawSignedPercent(random);
    draw.nCrop = DrawCrop(random);
    return draw;
}

AdjustDraw DrawBatchVariant(AdjustRandom& random, bool bRotate)
{
    AdjustDraw draw;
    // With rotation off, the crop takes the draw that the angle would have had, so the same seed
    // gives other values.
    if (bRotate)
        draw.dAngle = DrawAngle(random);
    draw.nCrop = DrawCrop(random);
    draw.dGamma = DrawGamma(random);
    draw.dBrightness = DrawSignedPercent(random);
    draw.dContrast = DrawSignedPercent(random);
    return draw;
}

} // namespace Ombrelic
