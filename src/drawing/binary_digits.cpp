#include "binary_digits.h"

#include <cassert>

namespace orbits {

std::size_t BinaryDigits(double a, char* out) {
    assert(a >= 0.0 && a <= 1.0);
    if (a == 0.0 || a == 1.0) {
        out[0] = a == 0.0 ? '0' : '1';
        return 1;
    }
    // Each turn moves the next digit in front of the point: doubling is exact, and so is taking
    // 1 off a value in [1, 2), whose result has the value's own last digit. It ends when no 1
    // is left, after as many turns as the lowest set bit is places after the point.
    char* at = out;
    *at++ = '0';
    *at++ = '.';
    while (a != 0.0) {
        a *= 2.0;
        const bool one = a >= 1.0;
        if (one) a -= 1.0;
        *at++ = one ? '1' : '0';
    }
    return static_cast<std::size_t>(at - out);
}

}  // namespace orbits
