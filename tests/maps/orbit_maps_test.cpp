/*
 * Tests the random source and the orbit maps by exact comparison, which works because the values
 * are multiples of powers of two that a double holds without rounding. Tests that need a chosen
 * draw get their source from SourceDrawing, which runs the generator one step backwards through
 * SeedBefore. Others start from a default source, whose seed is 0. Several read RandomSeed
 * afterwards, since the seed left behind shows how many draws a call made.
 */
#include "orbit_maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace orbits {
namespace {

constexpr std::uint32_t kMultiplier = 134775813u;

// The seed whose next draw leaves `next` behind: the source's step run backwards, with the
// inverse of the (odd) multiplier modulo 2^32 found by Newton's iteration.
std::uint32_t SeedBefore(std::uint32_t next) {
    // An odd number squared is 1 modulo 8, so the multiplier is its own inverse in the lowest 3
    // bits. A round doubles the correct bits, to 6, 12, 24 and 48, so four rounds cover 32 and the
    // fifth changes nothing.
    std::uint32_t inverse = kMultiplier;
    for (int i = 0; i < 5; ++i) inverse *= 2u - kMultiplier * inverse;
    // Undoes next = seed * kMultiplier + 1. For next = 0 the subtraction wraps to 0xFFFFFFFF,
    // which is still right modulo 2^32.
    return (next - 1u) * inverse;
}

// A source whose next draw is exactly `next` × 2^-32.
RandomSource SourceDrawing(std::uint32_t next) { return RandomSource{SeedBefore(next)}; }

// From seed 0 the first step gives 0 * 134775813 + 1 = 1. A draw is the new seed times 2^-32, so
// RandomSeed ends as the numerator of the last value drawn.
TEST(RandomSource, FirstDrawsOfAProgramRun) {
    RandomSource random;
    EXPECT_EQ(random.NextRandom(), 0x1p-32);
    EXPECT_EQ(random.NextRandom(), (134775813.0 + 1.0) * 0x1p-32);
    EXPECT_EQ(random.RandomSeed, 134775814u);
}

TEST(RandomSource, WrapsModulo2To32AndStaysBelowOne) {
    RandomSource random{0xFFFFFFFFu};
    // 0xFFFFFFFF * 134775813 + 1 = -134775813 + 1 (mod 2^32)
    EXPECT_EQ(random.NextRandom(), static_cast<double>(0u - kMultiplier + 1u) * 0x1p-32);
    // The largest draw is (2^32 - 1) / 2^32. A double holds it exactly; a float would round it up
    // to 1.
    RandomSource top = SourceDrawing(0xFFFFFFFFu);
    EXPECT_LT(top.NextRandom(), 1.0);
}

TEST(RandomSource, CopiesReplayTheSameSequence) {
    RandomSource random;
    for (int i = 0; i < 10; ++i) random.NextRandom();
    RandomSource replay = random;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(random.NextRandom(), replay.NextRandom());
}

TEST(RandomSource, SkipLandsWhereThatManyDrawsLand) {
    struct Case {
        const char* name;
        std::uint32_t seed;
        std::uint64_t draws;
    };
    const Case cases[] = {
        {"none", 12345u, 0},
        {"one", 12345u, 1},
        {"two, from the start", 0u, 2},
        {"a run of the shift map and its start value", 0u, 88},
        {"an odd count across many bits", 0xDEADBEEFu, 1'000'003},
        {"2^24 + 1 from the top seed", 0xFFFFFFFFu, (1u << 24) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomSource drawn{c.seed};
        for (std::uint64_t i = 0; i < c.draws; ++i) drawn.NextRandom();
        RandomSource skipped{c.seed};
        skipped.Skip(c.draws);
        EXPECT_EQ(skipped.RandomSeed, drawn.RandomSeed);
    }
    // The seed repeats after 2^32 draws, the period of the source; and 2^64 - 1 draws are one
    // fewer than a whole number of periods, which the draw before them undoes.
    RandomSource period{777u};
    // The period is the full 2^32 because the increment is odd and the multiplier leaves 1 when
    // divided by 4.
    period.Skip(std::uint64_t{1} << 32);
    EXPECT_EQ(period.RandomSeed, 777u);
    RandomSource almost{777u};
    almost.NextRandom();
    almost.Skip(~std::uint64_t{0});
    EXPECT_EQ(almost.RandomSeed, 777u);
}

TEST(FullMask31, IsAllThirtyOneLowBits) { EXPECT_EQ(FullMask31(), 0x7FFFFFFF); }

TEST(Iterate, HalfTurnFromTheFirstDrawAlternates) {
    RandomSource random;
    double a = 0x1p-32;
    for (int i = 0; i < 6; ++i) {
        a = Iterate(kHalfTurnMap, a, random);
        EXPECT_EQ(a, i % 2 == 0 ? 0.5 + 0x1p-32 : 0x1p-32) << "iterate " << i + 1;
    }
    EXPECT_EQ(random.RandomSeed, 0u) << "the half-turn map draws nothing";
}

// The reduction applies above 1, not at 1: 0.5 goes to 1.0 and is kept, then 1.0 goes to 1.5 and
// comes back to 0.5.
TEST(Iterate, ExactlyOneIsNotReduced) {
    RandomSource random;
    double a = 0.5;
    for (int i = 0; i < 4; ++i) {
        a = Iterate(kHalfTurnMap, a, random);
        EXPECT_EQ(a, i % 2 == 0 ? 1.0 : 0.5);
    }
}

// With t trailing zero bits, 31 - t doublings leave an odd multiple of 0.5, which reduces to 0.5.
// For k = 3 × 2^20 the tenth iterate is 0.75, the eleventh 1.5 - 1 = 0.5 and the twelfth exactly
// 1, which then repeats as 2 - 1.
TEST(Iterate, DoublingCollapsesToOneAfterTheLowestSetBit) {
    struct Case {
        const char* name;
        std::uint32_t k;      // start value k × 2^-32
        int iterate_at_half;  // 31 - trailing zero bits of k
    };
    const Case cases[] = {
        {"odd k: the first draw", 1u, 31},
        {"the second run's start, one trailing zero", 134775814u, 30},
        {"k = 2^31 is 0.5 itself, so its first iterate is 1", 0x80000000u, 0},
        {"k = 3 × 2^20", 3u << 20, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomSource random;
        double a = static_cast<double>(c.k) * 0x1p-32;
        for (int i = 1; i <= 40; ++i) {
            a = Iterate(kDoublingMap, a, random);
            // Iterates count from 1, so the case with 0 skips this branch and expects 1 from its
            // first iterate.
            if (i == c.iterate_at_half) {
                EXPECT_EQ(a, 0.5) << "iterate " << i;
            } else if (i > c.iterate_at_half) {
                EXPECT_EQ(a, 1.0) << "iterate " << i;
            } else {
                EXPECT_TRUE(a > 0.0 && a < 1.0 && a != 0.5) << "iterate " << i << ": " << a;
            }
        }
    }
}

TEST(Iterate, DoublingFromZeroStaysZero) {
    RandomSource random;
    double a = 0.0;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a = Iterate(kDoublingMap, a, random), 0.0);
}

TEST(Iterate, UnknownSelectorOnlyReduces) {
    RandomSource random;
    for (const std::int32_t selector : {-1, 3, 7, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(Iterate(selector, 0.25, random), 0.25);
        EXPECT_EQ(Iterate(selector, 1.0, random), 1.0);
        EXPECT_EQ(Iterate(selector, 1.5, random), 0.5);
    }
    EXPECT_EQ(random.RandomSeed, 0u);
}

// One step truncates a × 2^16 to an integer, doubles it, keeps 31 bits, sets bit 0 if the draw is
// above 0.5 and divides by 2^16; a result above 1 then loses 1 once. From 0.75, 49152 doubles to
// 98304, which is 1.5 and so 0.5.
TEST(ShiftMap, DoublesOnSixteenBitsAndFeedsInTheDrawnBit) {
    constexpr std::uint32_t kLow = 1u;                 // draws 2^-32: bit 0
    constexpr std::uint32_t kHalf = 0x80000000u;       // draws exactly 0.5: still bit 0
    constexpr std::uint32_t kAboveHalf = 0x80000001u;  // bit 1
    struct Case {
        const char* name;
        double a;
        std::uint32_t draw;
        double expected;
    };
    const Case cases[] = {
        {"zero with bit 0", 0.0, kLow, 0.0},
        {"zero with bit 1", 0.0, kAboveHalf, 0x1p-16},
        {"a draw of exactly 0.5 gives bit 0", 0.25, kHalf, 0.5},
        {"bits below 2^-16 are truncated", 0.25 + 0x1p-20, kLow, 0.5},
        {"[0.5, 0.5 + 2^-16) with bit 0 gives exactly 1, kept", 0.5 + 0x1p-17, kLow, 1.0},
        {"1 with bit 0 gives 2, reduced to 1", 1.0, kLow, 1.0},
        {"1 with bit 1 gives 2 + 2^-16, reduced once", 1.0, kAboveHalf, 1.0 + 0x1p-16},
        {"0.75 wraps to 0.5", 0.75, kLow, 0.5},
        // 2^14 + 5 × 2^-16: c = 2^30 + 5, 2c wraps past 2^31 and the mask clears the sign.
        {"doubling wraps in 32 bits", 16384.0 + 5 * 0x1p-16, kLow, 10 * 0x1p-16},
        // -1: c = -65536, 2c = 0xFFFE0000, masked 0x7FFE0000 = 32766 × 2^16.
        {"a negative value keeps its low 31 bits", -1.0, kLow, 32765.0},
        // 2^15: c = 2^31 does not fit and comes out as INT32_MIN; doubling it leaves 0.
        {"truncation keeps the low 32 bits", 32768.0, kAboveHalf, 0x1p-16},
        {"NaN truncates to 0", std::nan(""), kLow, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomSource random = SourceDrawing(c.draw);
        EXPECT_EQ(ShiftMap(c.a, random), c.expected);
        // The source was seeded so that one step lands on c.draw; a second draw would move the
        // seed on.
        EXPECT_EQ(random.RandomSeed, c.draw) << "exactly one draw";
    }
}

// ShiftMap alone returns 1 + 2^-16 here; the reduction in Iterate takes off the remaining 1.
TEST(Iterate, ShiftMapResultOfOnePlusIsReducedAgain) {
    RandomSource random = SourceDrawing(0x80000001u);
    EXPECT_EQ(Iterate(kShiftMap, 1.0, random), 0x1p-16);
}

TEST(Iterate, ShiftMapRunStaysOnTheSixteenBitGridInsideTheInterval) {
    RandomSource random;
    RandomSource counter;
    // This start, 2^-32, lies off the 2^-16 grid. The truncation in the first step puts it on the
    // grid, so the checks come after a step.
    double a = random.NextRandom();
    counter.NextRandom();
    for (int i = 0; i < 10000; ++i) {
        a = Iterate(kShiftMap, a, random);
        counter.NextRandom();
        ASSERT_TRUE(a >= 0.0 && a <= 1.0) << a;
        ASSERT_EQ(a * 65536.0, std::floor(a * 65536.0)) << a;
    }
    EXPECT_EQ(random.RandomSeed, counter.RandomSeed) << "one draw per step";
}

}  // namespace
}  // namespace orbits
