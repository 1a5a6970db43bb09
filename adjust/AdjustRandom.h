#pragma once

#include <cstdint>
#include <ctime>

namespace Ombrelic
{

// The generator of the random variants: a linear congruential generator,
// state = state * 214013 + 2531011 (mod 2^32), each draw giving bits 16 to 30 of the new state
// (0 .. 32767). Every run owns its own instance, on its own thread, so draws of a batch never
// interleave with those of automatic variants started meanwhile.
class AdjustRandom
{
  public:
    static constexpr int kDrawMax = 32767;

    explicit AdjustRandom(std::uint32_t seed = 1) : m_state(seed) {}

    void Seed(std::uint32_t seed) { m_state = seed; }
    int Draw();

  private:
    std::uint32_t m_state;
};

// The seed of a run: the calendar time in whole seconds, its low 32 bits. Two runs started in
// the same second draw the same values.
std::uint32_t SeedFromTime(std::time_t now);

// The signed random percentage made from one draw d: r = d mod 61; v = r + 5 when r <= 55, else
// r (so 56 .. 60 come twice as often); -v when v < 35, else v. The result lies in -34 .. -5 or
// 35 .. 60, through single precision.
double SignedPercentFromDraw(int nDraw);

// The gamma made from one draw: (s + 100) / 100 in single precision for the signed percentage s,
// at least 0.05: 0.66 .. 0.95 or 1.35 .. 1.60, never 1.0.
double GammaFromDraw(int nDraw);

double DrawSignedPercent(AdjustRandom& random);
double DrawGamma(AdjustRandom& random);
int DrawCrop(AdjustRandom& random);     // 0 .. 5 pixels from every edge
double DrawAngle(AdjustRandom& random); // -15 .. 15 degrees

// The values of one random copy.
struct AdjustDraw {
    double dAngle = 0.0;
    int nCrop = 0;
    double dGamma = 1.0;
    double dBrightness = 0.0;
    double dContrast = 0.0;
};

// One automatic variant of the current image, drawn in the order gamma, brightness, contrast,
// crop. There is no angle.
AdjustDraw DrawAutoVariant(AdjustRandom& random);

// One copy of the batch, drawn in the order angle (only when bRotate), crop, gamma, brightness,
// contrast. Without rotation the angle stays 0 and nothing is drawn for it.
AdjustDraw DrawBatchVariant(AdjustRandom& random, bool bRotate);

} // namespace Ombrelic
