#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shortest_decimal.h"

namespace orbits {

namespace {

// The shortest decimal of `magnitude` (> 0), given as its significant digits without trailing
// zeros, `length` of them, the first worth 10^exponent, written in the shorter notation.
std::size_t DecimalText(const char* digits, int length, int exponent, double magnitude, char* at) {
    // Scientific: "d.ddd" and "e", the exponent's sign and at least two digits.
    char science[40];
    int science_length = 0;
    science[science_length++] = digits[0];
    if (length > 1) {
        science[science_length++] = '.';
        std::memcpy(science + science_length, digits + 1, static_cast<std::size_t>(length - 1));
        science_length += length - 1;
    }
    science_length += std::snprintf(science + science_length, sizeof science - science_length,
                                    "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    // Fixed: "0.000ddd", "ddd.ddd", or a whole number, whose exact digits are as long as the
    // shortest ones with zeros after them, and closer.
    char fixed[400];
    int fixed_length = 0;
    if (exponent < 0) {
        fixed[fixed_length++] = '0';
        fixed[fixed_length++] = '.';
        for (int zero = 0; zero < -exponent - 1; ++zero) fixed[fixed_length++] = '0';
        std::memcpy(fixed + fixed_length, digits, static_cast<std::size_t>(length));
        fixed_length += length;
    } else if (exponent + 1 >= length) {
        fixed_length = std::snprintf(fixed, sizeof fixed, "%.0f", magnitude);
    } else {
        std::memcpy(fixed, digits, static_cast<std::size_t>(exponent + 1));
        fixed[exponent + 1] = '.';
        std::memcpy(fixed + exponent + 2, digits + exponent + 1,
                    static_cast<std::size_t>(length - exponent - 1));
        fixed_length = length + 1;
    }
    const bool use_fixed = fixed_length <= science_length;
    const char* const text = use_fixed ? fixed : science;
    const int text_length = use_fixed ? fixed_length : science_length;
    std::memcpy(at, text, static_cast<std::size_t>(text_length));
    return static_cast<std::size_t>(text_length);
}

// A multiple of 2^-16 in (0, 1], as every value of the shift map is, is k * 5^16 / 10^16 for k
// in [1, 2^16]: its exact decimal has at most 16 places. Every other decimal of as many
// significant digits or fewer lies at least 10^-16 from it (1, a single digit, aside), and
// only a decimal within 2^-54 < 10^-16 of a double below 1 reads back as it: the exact digits
// are the shortest. A multiplication and an integer's digits find them where the search takes
// a dozen conversions, which a run of a million shift steps, nearly each a new value, feels. Writes
// the digits and returns their length, or 0 for any other value.
int DigitsOfSixteenthsMultiple(double magnitude, int& exponent, char* digits) {
    if (!(magnitude <= 1)) return 0;
    // Exact: scaling by a power of two loses no bit short of overflow, far above 2^16.
    const double scaled = magnitude * 65536.0;
    const auto k = static_cast<std::uint64_t>(scaled);
    if (k == 0 || static_cast<double>(k) != scaled) return 0;
    // At most 2^16 * 5^16 = 10^16 < 2^64.
    std::uint64_t significand = k * 152'587'890'625u;
    int places = 16;
    while (significand % 10 == 0) {
        significand /= 10;
        --places;
    }
    const int length =
        static_cast<int>(std::to_chars(digits, digits + 17, significand).ptr - digits);
    exponent = length - 1 - places;
    return length;
}

}  // namespace

std::size_t ShortestDecimalBySearch(double v, char* out) {
    char* at = out;
    if (std::signbit(v)) *at++ = '-';
    const double magnitude = std::fabs(v);
    if (magnitude == 0) {
        *at++ = '0';
        return static_cast<std::size_t>(at - out);
    }
    char digits[20] = {};
    int exponent = 0;
    int length = DigitsOfSixteenthsMultiple(magnitude, exponent, digits);
    if (length == 0) {
        // "%.*e" rounds correctly, so with `count` digits it gives the decimal of that many
        // digits closest to v: if any of them reads back as v, that one does.
        char scientific[40];
        for (int count = 1; count <= 17; ++count) {
            std::snprintf(scientific, sizeof scientific, "%.*e", count - 1, magnitude);
            if (std::strtod(scientific, nullptr) == magnitude) break;
        }
        // The digits and the exponent of "d.ddde-05", without the trailing zeros.
        const char* const e = std::strchr(scientific, 'e');
        for (const char* c = scientific; c < e; ++c) {
            if (*c != '.') digits[length++] = *c;
        }
        while (length > 1 && digits[length - 1] == '0') --length;
        exponent = std::atoi(e + 1);
    }
    return static_cast<std::size_t>(at - out) +
           DecimalText(digits, length, exponent, magnitude, at);
}

}  // namespace orbits
