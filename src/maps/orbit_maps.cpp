#include "orbit_maps.h"

#include <cmath>

namespace orbits {

namespace {

// Exactly 1 stays: only a value strictly above 1 is brought back into the interval.
double Reduce(double a) { return a > 1.0 ? a - 1.0 : a; }

// The low 32 bits of the truncation of `y` to a 64-bit integer. Orbit values keep y below
// 2^17; for anything outside the 64-bit range (or NaN), where a hardware conversion would be
// undefined, the result is 0.
std::int32_t TruncateToLow32(double y) {
    constexpr double kTwo63 = 9223372036854775808.0;
    if (!(y > -kTwo63 && y < kTwo63)) return 0;
    const auto wide = static_cast<std::int64_t>(y);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

}  // namespace

double RandomSource::NextRandom() {
    RandomSeed = RandomSeed * 134775813u + 1u;  // mod 2^32 by unsigned wrap-around
    return static_cast<double>(RandomSeed) * 0x1p-32;
}

void RandomSource::Skip(std::uint64_t draws) {
    // n draws map the seed s to a^n s + c (a^(n-1) + ... + a + 1), mod 2^32. Squaring the
    // step (a, c) -> (a^2, c (a + 1)) doubles the draws it stands for, so the binary digits of
    // n pick which powers to apply.
    std::uint32_t step_multiplier = 134775813u, step_increment = 1u;
    std::uint32_t multiplier = 1u, increment = 0u;
    for (; draws != 0; draws >>= 1) {
        if ((draws & 1) != 0) {
            multiplier *= step_multiplier;
            increment = increment * step_multiplier + step_increment;
        }
        step_increment *= step_multiplier + 1u;
        step_multiplier *= step_multiplier;
    }
    RandomSeed = RandomSeed * multiplier + increment;
}

double ShiftMap(double a, RandomSource& random) {
    // 16 doublings, and below 16 halvings, as one multiplication each: scaling by a power of
    // two is exact unless it overflows (to infinity either way) or leaves the normal range,
    // which an integer below 2^32 halved 16 times never does.
    const double y = a * 65536.0;
    const std::int32_t c = TruncateToLow32(y);
    // Doubling in 32 bits wraps; the mask then clears the sign bit, so d is never negative.
    constexpr auto kMask = static_cast<std::uint32_t>(FullMask31());
    const std::uint32_t d = (static_cast<std::uint32_t>(c) << 1) & kMask;
    const std::uint32_t g = random.NextRandom() > 0.5 ? 1u : 0u;
    const double r = static_cast<double>(d | g) / 65536.0;
    return Reduce(r);
}

double Iterate(std::int32_t selector, double a, RandomSource& random) {
    switch (selector) {
        case kHalfTurnMap:
            a = a + 0.5;
            break;
        case kDoublingMap:
            a = 2.0 * a;
            break;
        case kShiftMap:
            a = ShiftMap(a, random);
            break;
        default:
            break;
    }
    return Reduce(a);
}

}  // namespace orbits
