/*
 * Checks the binary text of doubles from 0 to 1, first against digits worked out by hand at the
 * ends of the range, then by reading back 20000 generated values.
 */
#include "binary_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace orbits {
namespace {

std::string Digits(double a) {
    char out[kBinaryDigitsMaxLength];
    // The text has no terminator to rely on; what BinaryDigits returns marks its end.
    return {out, BinaryDigits(a, out)};
}

TEST(BinaryDigits, WritesEveryDigitToTheLastOne) {
    struct Case {
        const char* name;
        double value;
        std::string digits;
    };
    const Case cases[] = {
        {"zero", 0.0, "0"},
        {"one", 1.0, "1"},
        {"one half", 0.5, "0.1"},
        {"three quarters", 0.75, "0.11"},
        {"one quarter", 0.25, "0.01"},
        {"2^-32", 0x1p-32, "0." + std::string(31, '0') + "1"},
        {"the greatest below one", 1.0 - 0x1p-53, "0." + std::string(53, '1')},
        {"the least subnormal", 0x1p-1074, "0." + std::string(1073, '0') + "1"},
        {"the greatest subnormal's last digit", 0x1p-1022 - 0x1p-1074,
         "0." + std::string(1022, '0') + std::string(52, '1')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Digits(c.value), c.digits);
    }
    // The least subnormal fills the buffer exactly: "0.", 1073 zeros and a 1 make 1076 characters.
    EXPECT_EQ(Digits(0x1p-1074).size(), kBinaryDigitsMaxLength);
}

// Read back digit by digit, every text is its value, and ends with a 1.
TEST(BinaryDigits, ReadBackAsTheValue) {
    std::uint64_t bits = 0x9E3779B97F4A7C15;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 6364136223846793005 + 1442695040888963407;
        // A significand of 1 to 53 bits at a scale from 2^-1 to 2^-200.
        const std::uint64_t significand = (bits >> 11) >> (i % 53);
        // Setting the lowest bit keeps the value from being zero and puts the last 1 at place i %
        // 200 + 53. For i = 52 one bit is left, so the value is 2^-105.
        const double a = std::ldexp(static_cast<double>(significand | 1), -(i % 200) - 53);
        const std::string digits = Digits(a);
        ASSERT_EQ(digits.substr(0, 2), "0.");
        ASSERT_EQ(digits.back(), '1');
        // The sum is exact: it never holds more than the value's own 53 bits, so nothing is
        // rounded.
        double sum = 0.0;
        for (std::size_t place = 2; place < digits.size(); ++place) {
            if (digits[place] == '1') sum += std::ldexp(1.0, -static_cast<int>(place - 1));
        }
        ASSERT_EQ(sum, a) << digits;
    }
}

}  // namespace
}  // namespace orbits
