#pragma once

// A start value as a person types it, "0.1", ".5", "1e-3" or "1/3", read exactly: the fraction
// it stands for, and the double nearest that fraction, ties to even. Exact integer arithmetic
// throughout, and no conversion of the C or C++ library, so every system reads a text as the
// same double.

#include <string_view>

#include "exact_orbit.h"

namespace orbits {

// Why a text is not a start. A result, for the caller to put into words, not an error raised.
enum class StartTextFault {
    kNone,
    kNotANumber,       // neither a decimal nor a fraction of two whole numbers
    kOutOfRange,       // a number outside [0, 1]
    kZeroDenominator,  // a fraction over 0
    kTooPrecise,       // in [0, 1], but its reduced denominator exceeds kMaxStartDenominator
};

struct StartText {
    Fraction exact;    // the number the text stands for, in lowest terms
    double value = 0;  // the double nearest it, ties to even
    StartTextFault fault = StartTextFault::kNone;
};

// Reads a decimal, digits with at most one point and at least one digit, then optionally e or
// E, a sign and digits ("0.1", "1.", ".5", "1e-3", "25E-2"), or a fraction, digits "/" digits
// ("1/3"). No blanks, no sign before the number. The number must lie in [0, 1] and its reduced
// denominator be at most 2^61: every decimal with up to 18 digits after the point is one, and
// every fraction whose two numbers are below 2^61. A fraction's numbers each below 2^64,
// whatever they reduce to.
StartText ParseStartText(std::string_view text);

}  // namespace orbits
