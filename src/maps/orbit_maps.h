#pragma once

// The arithmetic of an orbit: a deterministic random source, three maps of the unit interval
// and the reduction that follows every map. All of it is exact in double precision for the
// values an orbit produces (multiples of 2^-32 in [0, 2]), so the same orbit comes out on
// every compiler and CPU. The true orbit, in fractions, is exact_orbit.h's.
//
// Errors: none. Every function here is defined for every value it can be given; there is
// nothing to report and nothing is thrown.

#include <cstdint>

namespace orbits {

// A linear congruential source. Its whole state is `RandomSeed`, which starts at 0 and is
// never reseeded, so every start of the program sees the same sequence of draws; a copy of
// the object replays the sequence from that point.
struct RandomSource {
    std::uint32_t RandomSeed = 0;

    // Advances the seed and returns it as seed * 2^-32: exact, in [0, 1).
    double NextRandom();

    // Advances the seed as `draws` draws would, in a few dozen steps however many: a part of
    // the trace can start from where the source stands at its first key.
    void Skip(std::uint64_t draws);
};

// Which map a step applies. Any other selector applies no map, only the reduction.
enum MapKind : std::int32_t {
    kHalfTurnMap = 0,  // x -> x + 1/2
    kDoublingMap = 1,  // x -> 2x
    kShiftMap = 2,     // 16-bit fixed-point doubling with one random bit fed in at the bottom
};

// 2^31 - 1, built bit by bit: 31 times, double and set the lowest bit. A constant
// expression, so that a shift step does not run the loop: compilers do not fold it.
constexpr std::int32_t FullMask31() {
    std::int32_t mask = 0;
    for (int bit = 0; bit < 31; ++bit) mask = mask * 2 + 1;
    return mask;
}

// The shift map, with its own reduction of a result above 1. Makes exactly one draw.
// For a in [0, 1] the result is a multiple of 2^-16 in [0, 1 + 2^-16].
double ShiftMap(double a, RandomSource& random);

// One orbit step: the map chosen by `selector`, then one reduction (a value above 1, and only
// above 1, loses 1). Draws from `random` only for the shift map.
double Iterate(std::int32_t selector, double a, RandomSource& random);

}  // namespace orbits
