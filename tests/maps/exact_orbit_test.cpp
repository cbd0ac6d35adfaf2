#include "exact_orbit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orbit_maps.h"

namespace orbits {
namespace {

constexpr std::uint64_t kTwo61 = std::uint64_t{1} << 61;

std::vector<Fraction> Orbit(std::int32_t selector, Fraction start, int steps) {
    std::vector<Fraction> orbit;
    for (int i = 0; i < steps; ++i) orbit.push_back(start = ExactIterate(selector, start));
    return orbit;
}

// The orbits a teacher shows, worked out by hand: 1/10 doubles round a cycle of four, 1/3 of
// two, a half turn alternates; 1 stays 1, where x mod 1 would give 0.
TEST(ExactIterate, FollowsTheTrueOrbit) {
    struct Case {
        const char* name;
        std::int32_t selector;
        Fraction start;
        std::vector<Fraction> orbit;
    };
    const Case cases[] = {
        {"doubling 1/10", kDoublingMap, {1, 10}, {{1, 5}, {2, 5}, {4, 5}, {3, 5}, {1, 5}}},
        {"doubling 1/3", kDoublingMap, {1, 3}, {{2, 3}, {1, 3}, {2, 3}}},
        {"doubling 1/2 reaches 1 and stays", kDoublingMap, {1, 2}, {{1, 1}, {1, 1}}},
        {"doubling 0", kDoublingMap, {0, 1}, {{0, 1}, {0, 1}}},
        {"half-turn 1/10", kHalfTurnMap, {1, 10}, {{3, 5}, {1, 10}, {3, 5}}},
        {"half-turn 1/2 reaches 1, which stays 1", kHalfTurnMap, {1, 2}, {{1, 1}, {1, 2}, {1, 1}}},
        {"half-turn 0", kHalfTurnMap, {0, 1}, {{1, 2}, {1, 1}, {1, 2}}},
        {"no map: the reduction alone", kShiftMap, {2, 7}, {{2, 7}}},
        // The largest numbers there are: an odd denominator just below 2^61, whose half turn
        // doubles it. (2p + q) / 2q - 1 = (2^61 - 3) / (2^62 - 2), in lowest terms since
        // 2^61 - 3 and 2^61 - 1 differ by 2 and are odd; its half turn comes back.
        {"half-turn at the bound",
         kHalfTurnMap,
         {kTwo61 - 2, kTwo61 - 1},
         {{kTwo61 - 3, 2 * kTwo61 - 2}, {kTwo61 - 2, kTwo61 - 1}}},
        {"doubling at the bound",
         kDoublingMap,
         {kTwo61 - 2, kTwo61 - 1},
         {{kTwo61 - 3, kTwo61 - 1}, {kTwo61 - 5, kTwo61 - 1}}},
        {"half-turn of a power of two at the bound",
         kHalfTurnMap,
         {kTwo61 - 1, kTwo61},
         {{kTwo61 / 2 - 1, kTwo61}, {kTwo61 - 1, kTwo61}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Orbit(c.selector, c.start, static_cast<int>(c.orbit.size())), c.orbit);
    }
}

// On multiples of 2^-32 the computed orbit is exact: the true orbit of every drawn start is the
// computed one, step for step.
TEST(ExactIterate, IsTheComputedOrbitOfADrawnStart) {
    RandomSource random;
    for (int run = 0; run < 3000; ++run) {
        const std::int32_t selector = run % 2 == 0 ? kHalfTurnMap : kDoublingMap;
        double a = random.NextRandom();
        Fraction exact = FractionOf(a);
        for (int step = 0; step < 40; ++step) {
            a = Iterate(selector, a, random);
            exact = ExactIterate(selector, exact);
            ASSERT_EQ(exact, FractionOf(a)) << run << " " << step;
        }
    }
}

TEST(FractionOf, ReducesTheDoublesValue) {
    EXPECT_EQ(FractionOf(0.0), (Fraction{0, 1}));
    EXPECT_EQ(FractionOf(1.0), (Fraction{1, 1}));
    EXPECT_EQ(FractionOf(0.75), (Fraction{3, 4}));
    EXPECT_EQ(FractionOf(0x1p-32), (Fraction{1, std::uint64_t{1} << 32}));
    EXPECT_EQ(FractionOf(0x1p-61), (Fraction{1, kTwo61}));
    EXPECT_EQ(FractionOf(1.0 - 0x1p-32), (Fraction{0xFFFFFFFF, std::uint64_t{1} << 32}));
}

TEST(Reduced, IsInLowestTerms) {
    EXPECT_EQ(Reduced(0, 7), (Fraction{0, 1}));
    EXPECT_EQ(Reduced(6, 6), (Fraction{1, 1}));
    EXPECT_EQ(Reduced(10, 100), (Fraction{1, 10}));
    EXPECT_EQ(Reduced(kTwo61, 2 * kTwo61), (Fraction{1, 2}));
}

}  // namespace
}  // namespace orbits
