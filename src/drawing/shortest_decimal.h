#pragma once

// The shortest decimal that reads back as a double: the CSV's value column.

#include <cstddef>

namespace orbits {

// The longest text either function writes: 17 significant digits, a sign, a point and an
// exponent of three digits with its sign ("-2.2250738585072014e-308").
inline constexpr std::size_t kShortestDecimalMaxLength = 24;

// Writes at `out` the shortest decimal that reads back as exactly `v` (finite), the closest to
// `v` where several are as short, in fixed notation or in scientific notation with an
// exponent of at least two digits ("0.5", "1", "2.3283064365386963e-10"), whichever is
// shorter, fixed on a tie: what std::to_chars writes without a format. Returns its length.
// Built on std::to_chars where the C++ library has it for doubles, on the search below where
// it does not (emscripten's).
std::size_t ShortestDecimal(double v, char* out);

// The same text found by the C library alone: the correctly rounded decimal of 1, 2, ... 17
// significant digits until one reads back. Slow (a dozen conversions a value), and the same
// text; the tests hold the two against each other.
std::size_t ShortestDecimalBySearch(double v, char* out);

}  // namespace orbits
