/*
 * Pins the random numbers behind the adjusted copies, from the raw generator up to the drawn
 * settings. A seed made from the time starts an AdjustRandom, whose Draw gives values from 0 to
 * 32767; the variant functions use up these draws in a fixed order. That order is part of the
 * result, as one draw more or less shifts each value after it. Exact values are checked for fixed
 * seeds, then ranges and frequencies over many draws.
 */
#include <array>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "adjust/AdjustRandom.h"

using namespace Ombrelic;

TEST(AdjustRandom, FirstDrawsOfAFixedSeed)
{
    // The classic sequence of this generator for the seed 1.
    AdjustRandom random(1);
    // The first one by hand: 1 * 214013 + 2531011 = 2745024, and 2745024 / 65536 gives 41.
    const std::array<int, 8> expected{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int draw : expected)
        EXPECT_EQ(random.Draw(), draw);

    // A seed of a real moment: 1709643909 * 214013 + 2531011 = 0x7A83A934 (mod 2^32), whose bits
    // 16 to 30 are 0x7A83 = 31363; the next states are 0x85297327 and 0xCCB5A14E.
    AdjustRandom moment(1709643909);
    EXPECT_EQ(moment.Draw(), 31363);
    // Bit 31 is dropped: 0x8529 becomes 0x0529, and 0xCCB5 becomes 0x4CB5 in the next draw.
    EXPECT_EQ(moment.Draw(), 0x0529);
    EXPECT_EQ(moment.Draw(), 0x4CB5);

    AdjustRandom same(5), other(5);
    // The draws alternate, so a state shared between the two objects would make them differ.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(same.Draw(), other.Draw());
    random.Seed(1);
    EXPECT_EQ(random.Draw(), 41);
}

TEST(AdjustRandom, SeedIsTheTimeInWholeSecondsLowBits)
{
    EXPECT_EQ(SeedFromTime(0), 0u);
    EXPECT_EQ(SeedFromTime(1709643909), 1709643909u);
    // The moment needs more than 32 bits; the leading 1 is cut off.
    EXPECT_EQ(SeedFromTime(std::time_t{0x1'2345'6789}), 0x2345'6789u);
}

TEST(AdjustRandom, DrawOrdersOfAutomaticAndBatchCopies)
{
    // Seed 1 draws 41, 18467, 6334, 26500, 19169. As signed percentages: 41 -> r 41 -> 46;
    // 18467 -> r 45 -> 50; 6334 -> r 51 -> 56; 26500 -> r 26 -> v 31 -> -31; 19169 -> r 15 ->
    // v 20 -> -20.
    AdjustRandom automatic(1);
    const AdjustDraw a = DrawAutoVariant(automatic); // gamma, brightness, contrast, crop
    // The 46 percent is added to 1 in single precision, so the double 1.46 would not be equal.
    EXPECT_EQ(a.dGamma, static_cast<double>(1.46f));
    EXPECT_EQ(a.dBrightness, 50.0);
    EXPECT_EQ(a.dContrast, 56.0);
    EXPECT_EQ(a.nCrop, 26500 % 6);
    EXPECT_EQ(a.dAngle, 0.0);

    AdjustRandom batch(1);
    const AdjustDraw b = DrawBatchVariant(batch, true); // angle, crop, gamma, brightness, contrast
    // 41 % 31 = 10, and 10 - 15 gives an angle of -5.
    EXPECT_EQ(b.dAngle, 41 % 31 - 15.0);
    EXPECT_EQ(b.nCrop, 18467 % 6);
    EXPECT_EQ(b.dGamma, static_cast<double>(1.56f));
    EXPECT_EQ(b.dBrightness, -31.0);
    EXPECT_EQ(b.dContrast, -20.0);

    AdjustRandom unrotated(1);
    const AdjustDraw c = DrawBatchVariant(unrotated, false); // no draw for the angle
    EXPECT_EQ(c.dAngle, 0.0);
    EXPECT_EQ(c.nCrop, 41 % 6);
    // Without the angle each value moves one draw forward: the second draw, 18467, now makes the
    // gamma instead of the crop.
    EXPECT_EQ(c.dGamma, static_cast<double>(1.50f));
    EXPECT_EQ(c.dBrightness, 56.0);
    EXPECT_EQ(c.dContrast, -31.0);
}

TEST(AdjustRandom, SignedPercentageOverEveryDrawValue)
{
    // Every draw value once: 32768 = 61 * 537 + 11, so r = 0 .. 10 come 538 times, the others 537.
    std::map<int, int> counts;
    for (int draw = 0; draw <= AdjustRandom::kDrawMax; ++draw) {
        const double s = SignedPercentFromDraw(draw);
        EXPECT_EQ(s, static_cast<int>(s));
        ++counts[static_cast<int>(s)];
    }
    for (const auto& [value, count] : counts) {
        EXPECT_TRUE((value >= -34 && value <= -5) || (value >= 35 && value <= 60)) << value;
        const int v = value < 0 ? -value : value;
        // The remainder r gives v = r + 5, from 5 to 65. The five values above 60 fall back onto
        // 56 to 60, which therefore come twice as often; v up to 15 belongs to the remainders 0 to
        // 10 with their one extra draw.
        const int expected = v >= 56 ? 2 * 537 : v <= 15 ? 538 : 537;
        EXPECT_EQ(count, expected) << value;
    }
    // 30 values from -34 to -5 and 26 from 35 to 60.
    EXPECT_EQ(counts.size(), 30u + 26u);
}

TEST(AdjustRandom, DrawnValuesStayInTheirRanges)
{
    // A fixed seed makes the frequencies below the same in each run.
    AdjustRandom random(SeedFromTime(1709643909));
    std::set<int> crops, angles;
    std::map<int, int> percents;
    for (int i = 0; i < 200000; ++i) {
        const double gamma = DrawGamma(random);
        // The strict bounds rely on single precision: 0.95 is stored slightly below the double and
        // 1.35 slightly above it.
        EXPECT_TRUE((gamma >= 0.66 && gamma < 0.95) || (gamma > 1.35 && gamma <= 1.6001)) << gamma;
        EXPECT_NE(gamma, 1.0);
        const double percent = DrawSignedPercent(random);
        EXPECT_FALSE(percent >= -4 && percent <= 34) << percent;
        ++percents[static_cast<int>(percent)];
        crops.insert(DrawCrop(random));
        angles.insert(static_cast<int>(DrawAngle(random)));
    }
    EXPECT_EQ(crops, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(angles.size(), 31u);
    EXPECT_EQ(*angles.begin(), -15);
    EXPECT_EQ(*angles.rbegin(), 15);
    EXPECT_TRUE(angles.count(0));
    // 56 .. 60 about twice as often as any other value.
    for (int twice : {56, 57, 58, 59, 60}) {
        // A single value is expected about 200000 / 61 = 3279 times, so 40 serves as the measure
        // and the ratio should lie near 2.
        const double ratio = static_cast<double>(percents[twice]) / percents[40];
        EXPECT_GT(ratio, 1.7) << twice;
        EXPECT_LT(ratio, 2.3) << twice;
    }
    const double single = static_cast<double>(percents[-20]) / percents[40];
    EXPECT_GT(single, 0.8);
    EXPECT_LT(single, 1.2);
}
