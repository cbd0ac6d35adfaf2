#pragma once

// A value's binary digits, exactly: the CSV's bits column, where the doubling map's shift of
// the digits, and the end of them, is plain to see.

#include <cstddef>

namespace orbits {

// The longest text BinaryDigits writes: "0." and 1074 digits, for the least subnormal double.
inline constexpr std::size_t kBinaryDigitsMaxLength = 2 + 1074;

// Writes at `out` the binary digits of `a`, a double in [0, 1]: "0", "1", or "0." and the
// digits after the point up to the last 1 ("0.1" for 0.5, "0.11" for 0.75). Every double has
// finitely many, so the text is exact. Returns its length: 2 + m for a value whose lowest set
// bit is 2^-m.
std::size_t BinaryDigits(double a, char* out);

}  // namespace orbits
