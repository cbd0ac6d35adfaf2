#pragma once

// The true orbit beside the computed one: the half-turn and doubling maps and their reduction
// on fractions, in exact integer arithmetic, and the double nearest a fraction, rounded the
// way every system rounds (to nearest, ties to even) without asking the system's library.
//
// The fractions an orbit meets stay small: the values of x0's orbit are x0 plus a multiple of
// 1/2 (half-turn) or 2^n x0 less a whole number (doubling), so every denominator divides
// lcm(q0, 2) for a start p0/q0. A start whose reduced denominator is at most kMaxStartDenominator
// (2^61) keeps every denominator at most 2^62 and every numerator worked on below 3 * 2^62,
// which 64 bits hold.

#include <cstdint>

namespace orbits {

// numerator / denominator in [0, 1], in lowest terms: 0 is 0/1, 1 is 1/1.
struct Fraction {
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 1;
    friend bool operator==(const Fraction&, const Fraction&) = default;
};

inline constexpr std::uint64_t kMaxStartDenominator = std::uint64_t{1} << 61;

// The fraction p / q in lowest terms; q > 0.
Fraction Reduced(std::uint64_t p, std::uint64_t q);

// One step of the true orbit: the map `selector` (kHalfTurnMap or kDoublingMap), then the
// reduction that Iterate applies (a value above 1, and only above 1, loses 1, so 1 stays 1).
// Any other selector applies the reduction alone, which leaves a value in [0, 1] as it is.
// For x on the orbit of a start with denominator at most kMaxStartDenominator.
Fraction ExactIterate(std::int32_t selector, Fraction x);

// The exact value of `a`, a multiple of 2^-61 in [0, 1] (every drawn start, a multiple of
// 2^-32, is one).
Fraction FractionOf(double a);

// The double nearest x, ties to even. x's denominator is below 2^63, so x is 0 or at least
// 2^-63: the result is a normal double, or 0.
double NearestDouble(Fraction x);

}  // namespace orbits
