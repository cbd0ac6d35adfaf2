#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shortest_decimal.h"

namespace orbits {

std::size_t ShortestDecimalBySearch(double v, char* out) {
    if (v == 0) {
        const char* zero = std::signbit(v) ? "-0" : "0";
        std::memcpy(out, zero, std::strlen(zero));
        return std::strlen(zero);
    }
    // "%.*e" rounds correctly, so with `digits` digits it gives the decimal of that many
    // digits closest to v: if any of them reads back as v, that one does.
    char scientific[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, v);
        if (std::strtod(scientific, nullptr) == v) break;
    }
    // Sign, digits and exponent of "-d.ddde-05".
    const char* at = scientific;
    std::string sign = *at == '-' ? "-" : "";
    if (*at == '-') ++at;
    const char* e = std::strchr(at, 'e');
    std::string digits;
    for (const char* c = at; c < e; ++c) {
        if (*c != '.') digits += *c;
    }
    const int exponent = std::atoi(e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string science = sign + digits.substr(0, 1);
    if (digits.size() > 1) science += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    science += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") +
               std::to_string(magnitude);
    std::string fixed = sign;
    const auto length = static_cast<int>(digits.size());
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= length) {
        // A whole number: as long with its exact digits as with zeros after the short ones,
        // and then the exact digits are the closer text.
        char whole[330];
        std::snprintf(whole, sizeof whole, "%.0f", v < 0 ? -v : v);
        fixed += whole;
    } else {
        fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                 digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    const std::string& shorter = fixed.size() <= science.size() ? fixed : science;
    std::memcpy(out, shorter.data(), shorter.size());
    return shorter.size();
}

}  // namespace orbits
