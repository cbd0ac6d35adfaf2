#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shortest_decimal.h"

namespace orbits {

std::size_t ShortestDecimalBySearch(double v, char* out) {
    char* at = out;
    if (std::signbit(v)) *at++ = '-';
    const double magnitude = std::fabs(v);
    if (magnitude == 0) {
        *at++ = '0';
        return static_cast<std::size_t>(at - out);
    }
    // "%.*e" rounds correctly, so with `count` digits it gives the decimal of that many digits
    // closest to v: if any of them reads back as v, that one does.
    char scientific[40];
    for (int count = 1; count <= 17; ++count) {
        std::snprintf(scientific, sizeof scientific, "%.*e", count - 1, magnitude);
        if (std::strtod(scientific, nullptr) == magnitude) break;
    }
    // The digits and the exponent of "d.ddde-05", without the trailing zeros.
    const char* const e = std::strchr(scientific, 'e');
    char digits[20];
    int length = 0;
    for (const char* c = scientific; c < e; ++c) {
        if (*c != '.') digits[length++] = *c;
    }
    while (length > 1 && digits[length - 1] == '0') --length;
    const int exponent = std::atoi(e + 1);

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
    return static_cast<std::size_t>(at - out + text_length);
}

}  // namespace orbits
