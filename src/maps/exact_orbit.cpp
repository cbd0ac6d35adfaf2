#include "exact_orbit.h"

#include <cassert>
#include <cmath>
#include <numeric>

#include "orbit_maps.h"

namespace orbits {

Fraction Reduced(std::uint64_t p, std::uint64_t q) {
    assert(q > 0);
    const std::uint64_t divisor = std::gcd(p, q);
    return {p / divisor, q / divisor};
}

Fraction ExactIterate(std::int32_t selector, Fraction x) {
    const std::uint64_t p = x.numerator, q = x.denominator;
    // The bounds of the header: q <= 2^62 and p <= q, so 2p + q <= 3 * 2^62 and 2q <= 2^63.
    assert(q <= (std::uint64_t{1} << 62) && p <= q);
    std::uint64_t numerator = p, denominator = q;
    switch (selector) {
        case kHalfTurnMap:  // p/q + 1/2 = (2p + q) / 2q
            numerator = 2 * p + q;
            denominator = 2 * q;
            break;
        case kDoublingMap:
            numerator = 2 * p;
            break;
        default:
            break;
    }
    if (numerator > denominator) numerator -= denominator;
    return Reduced(numerator, denominator);
}

Fraction FractionOf(double a) {
    constexpr double kTwo61 = 2305843009213693952.0;
    assert(a >= 0.0 && a <= 1.0);
    // Scaling by a power of two is exact, and a multiple of 2^-61 in [0, 1] gives a whole
    // number up to 2^61, which the conversion keeps.
    const auto scaled = static_cast<std::uint64_t>(a * kTwo61);
    assert(static_cast<double>(scaled) == a * kTwo61);
    return Reduced(scaled, kMaxStartDenominator);
}

double NearestDouble(Fraction x) {
    const std::uint64_t p = x.numerator, q = x.denominator;
    assert(q > 0 && q < (std::uint64_t{1} << 63) && p <= q);
    if (p == 0) return 0.0;
    if (p == q) return 1.0;
    // Long division in base 2: each step doubles the remainder (below q < 2^63, so below 2^64
    // doubled) and takes one binary digit of p/q after the point. The first 1 is found within
    // 63 digits, as p/q >= 1/q > 2^-63; then 53 significant digits, one more to round by and
    // the remainder left over, which says whether anything lies beyond it.
    std::uint64_t remainder = p;
    int exponent = 0;  // p/q = 0.000...1xxx * 2^0, the first 1 at digit `exponent` + 1
    std::uint64_t significand = 0;
    int digits = 0;
    while (digits < 54) {
        remainder *= 2;
        const bool one = remainder >= q;
        if (one) remainder -= q;
        if (digits == 0 && !one) {
            ++exponent;
            continue;
        }
        significand = significand * 2 + (one ? 1 : 0);
        ++digits;
    }
    // significand holds 54 digits: 53 and the rounding digit. Round half to even, a tie being a
    // rounding digit of 1 with nothing after it.
    const bool round_digit = (significand & 1) != 0;
    significand >>= 1;
    if (round_digit && (remainder != 0 || (significand & 1) != 0)) ++significand;
    // significand * 2^-(exponent + 53), with significand at most 2^53: exact, and normal, as
    // exponent + 53 <= 62 + 53 stays far from the subnormals.
    return std::ldexp(static_cast<double>(significand), -(exponent + 53));
}

}  // namespace orbits
