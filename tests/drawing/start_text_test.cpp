#include "start_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace orbits {
namespace {

constexpr std::uint64_t kTwo61 = std::uint64_t{1} << 61;

// Good texts, worked out by hand: the fraction each stands for and the double nearest it.
TEST(ParseStartText, ReadsDecimalsAndFractionsExactly) {
    struct Case {
        const char* text;
        Fraction exact;
        double value;
    };
    const Case cases[] = {
        {"0", {0, 1}, 0.0},
        {"0.000", {0, 1}, 0.0},
        {"0e999999999999999999999", {0, 1}, 0.0},
        {"0/5", {0, 1}, 0.0},
        {"1", {1, 1}, 1.0},
        {"1.", {1, 1}, 1.0},
        {"1.000", {1, 1}, 1.0},
        {"10e-1", {1, 1}, 1.0},
        {"3/3", {1, 1}, 1.0},
        {"0.1", {1, 10}, 0x1.999999999999ap-4},
        {".5", {1, 2}, 0.5},
        {"0.625", {5, 8}, 0.625},
        {"1e-3", {1, 1000}, 0x1.0624dd2f1a9fcp-10},
        {"1E-3", {1, 1000}, 0x1.0624dd2f1a9fcp-10},
        {"25E-2", {1, 4}, 0.25},
        {"0.025e+1", {1, 4}, 0.25},
        {"1/3", {1, 3}, 0x1.5555555555555p-2},
        {"2/6", {1, 3}, 0x1.5555555555555p-2},
        {"007/00014", {1, 2}, 0.5},
        // 2^-30, written out: 30 places, reduced by 5^30.
        {"0.000000000931322574615478515625", {1, std::uint64_t{1} << 30}, 0x1p-30},
        // 18 places: the most that every decimal may have.
        {"0.000000000000000001", {1, 1'000'000'000'000'000'000}, 1e-18},
        {"0.999999999999999999", {999'999'999'999'999'999, 1'000'000'000'000'000'000}, 1.0},
        // The bounds of the denominator.
        {"1/2305843009213693952", {1, kTwo61}, 0x1p-61},
        {"2305843009213693951/2305843009213693952", {kTwo61 - 1, kTwo61}, 1.0},
        {"4611686018427387904/9223372036854775808", {1, 2}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StartText start = ParseStartText(c.text);
        EXPECT_EQ(start.fault, StartTextFault::kNone);
        EXPECT_EQ(start.exact, c.exact);
        EXPECT_EQ(start.value, c.value);
    }
}

// Halfway between two doubles the even one wins: above 1/2 the doubles are 2^-53 apart, and
// 1/2 has an even significand, 1/2 + 2^-53 an odd one.
TEST(ParseStartText, RoundsTiesToEven) {
    constexpr std::uint64_t kTwo53 = std::uint64_t{1} << 53, kTwo54 = kTwo53 * 2;
    struct Case {
        const char* name;
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"tie down to 1/2", std::to_string(kTwo53 + 1) + "/" + std::to_string(kTwo54), 0.5},
        {"tie up to 1/2 + 2^-52", std::to_string(kTwo53 + 3) + "/" + std::to_string(kTwo54),
         0.5 + 0x1p-52},
        {"just past the tie", std::to_string(2 * kTwo53 + 3) + "/" + std::to_string(2 * kTwo54),
         0.5 + 0x1p-53},
        {"just short of the tie", std::to_string(2 * kTwo53 + 1) + "/" + std::to_string(2 * kTwo54),
         0.5},
        // The same tie in decimal: 1/2 + 2^-54, 54 places.
        {"a decimal tie", "0.500000000000000055511151231257827021181583404541015625", 0.5},
        {"below 1, a tie to 1", std::to_string(2 * kTwo53 - 1) + "/" + std::to_string(2 * kTwo53),
         1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartText start = ParseStartText(c.text);
        EXPECT_EQ(start.fault, StartTextFault::kNone);
        EXPECT_EQ(start.value, c.value);
    }
}

// Against the C library's reading, correctly rounded on this system: decimals of up to 18
// places, and fractions through their decimal expansion to 400 places: exact where the
// denominator has no factor but 2 and 5, and otherwise of a fraction that is never halfway
// between two doubles and no nearer to a halfway point than 2^-172, far above 10^-400.
TEST(ParseStartText, RoundsAsTheCLibraryDoes) {
    std::uint64_t seed = 0x9E3779B97F4A7C15;
    const auto next = [&seed] { return seed = seed * 6364136223846793005 + 1442695040888963407; };
    for (int i = 0; i < 20000; ++i) {
        const int places = 1 + i % 18;
        std::string decimal = "0." + std::string(static_cast<std::size_t>(places), '0');
        std::uint64_t digits = next();
        for (int place = 0; place < places; ++place, digits /= 10) {
            decimal[static_cast<std::size_t>(2 + place)] = static_cast<char>('0' + digits % 10);
        }
        SCOPED_TRACE(decimal);
        const StartText start = ParseStartText(decimal);
        ASSERT_EQ(start.fault, StartTextFault::kNone);
        ASSERT_EQ(start.value, std::strtod(decimal.c_str(), nullptr));

        // A denominator below 2^59, so that ten remainders fit 64 bits.
        const std::uint64_t denominator = 1 + (next() >> (5 + i % 50));
        const std::uint64_t numerator = next() % (denominator + 1);
        std::string expansion = numerator == denominator ? "1." : "0.";
        for (std::uint64_t remainder = numerator % denominator, place = 0; place < 400; ++place) {
            remainder *= 10;
            expansion += static_cast<char>('0' + remainder / denominator);
            remainder %= denominator;
        }
        const std::string fraction = std::to_string(numerator) + "/" + std::to_string(denominator);
        SCOPED_TRACE(fraction);
        const StartText from_fraction = ParseStartText(fraction);
        ASSERT_EQ(from_fraction.fault, StartTextFault::kNone);
        ASSERT_EQ(from_fraction.value, std::strtod(expansion.c_str(), nullptr));
    }
}

TEST(ParseStartText, RefusesWhatIsNotAStart) {
    struct Case {
        const char* text;
        StartTextFault fault;
    };
    const Case cases[] = {
        {"", StartTextFault::kNotANumber},
        {".", StartTextFault::kNotANumber},
        {"abc", StartTextFault::kNotANumber},
        {"0.1.2", StartTextFault::kNotANumber},
        {"1e", StartTextFault::kNotANumber},
        {"1e+", StartTextFault::kNotANumber},
        {"e3", StartTextFault::kNotANumber},
        {"-0.1", StartTextFault::kNotANumber},
        {"+0.1", StartTextFault::kNotANumber},
        {" 0.1", StartTextFault::kNotANumber},
        {"0.1 ", StartTextFault::kNotANumber},
        {"0,5", StartTextFault::kNotANumber},
        {"0x1p-3", StartTextFault::kNotANumber},
        {"inf", StartTextFault::kNotANumber},
        {"nan", StartTextFault::kNotANumber},
        {"1/", StartTextFault::kNotANumber},
        {"/3", StartTextFault::kNotANumber},
        {"1/3/4", StartTextFault::kNotANumber},
        {"0.5/1", StartTextFault::kNotANumber},
        {"1/-3", StartTextFault::kNotANumber},
        {"2", StartTextFault::kOutOfRange},
        {"1.5", StartTextFault::kOutOfRange},
        {"1e1", StartTextFault::kOutOfRange},
        {"1e999999999999999999999", StartTextFault::kOutOfRange},
        {"1.0000000000000000000000000001", StartTextFault::kOutOfRange},
        {"4/3", StartTextFault::kOutOfRange},
        {"1/0", StartTextFault::kZeroDenominator},
        {"0/0", StartTextFault::kZeroDenominator},
        // 2^61 + 1 is odd: nothing reduces it.
        {"1/2305843009213693953", StartTextFault::kTooPrecise},
        // 10^19 > 2^61, and 19 places reduce only by 2s or 5s, which leave more than 2^61.
        {"0.0000000000000000001", StartTextFault::kTooPrecise},
        {"0.1234567890123456789", StartTextFault::kTooPrecise},
        {"1e-62", StartTextFault::kTooPrecise},
        {"1e-999999999999999999999", StartTextFault::kTooPrecise},
        // Numbers of 64 bits and more.
        {"18446744073709551615/18446744073709551616", StartTextFault::kTooPrecise},
        {"1/99999999999999999999999999999", StartTextFault::kTooPrecise},
        {"99999999999999999999/100000000000000000000", StartTextFault::kTooPrecise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseStartText(c.text).fault, c.fault);
    }
}

}  // namespace
}  // namespace orbits
