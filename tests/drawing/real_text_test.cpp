#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "drawing/orbit_drawing.h"

namespace orbits {
namespace {

std::string Text(double v) {
    const RealTextChars chars = RealText(v);
    return std::string(chars.begin(), chars.end());
}

struct Case {
    const char* name;
    double value;
    const char* text;
};

void ExpectTexts(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(Text(c->value), c->text);
    }
}

TEST(RealText, OrbitValues) {
    const Case cases[] = {
        {"zero", 0.0, " 0.00000000000000E+0000"},
        {"one half", 0.5, " 5.00000000000000E-0001"},
        {"one", 1.0, " 1.00000000000000E+0000"},
        {"2^-32", std::ldexp(1.0, -32), " 2.32830643653870E-0010"},
        {"1/2 + 2^-32", 0.5 + std::ldexp(1.0, -32), " 5.00000000232831E-0001"},
        // 0.8883209228515625: the digits after the 15th are exactly 5, and the tie goes up.
        {"tie rounds up", std::ldexp(58217.0, -16), " 8.88320922851563E-0001"},
        // 0.1000213623046875 scales to 10.00213623046875: the 16th digit (5) is dropped.
        {"[10, 16) drops a digit", std::ldexp(6555.0, -16), " 1.00021362304687E-0001"},
        // 0.5000044668558984994888...: ×10 and ×10^17 in 64 bits round the integer up to
        // ...8500, so the 15th digit goes up, where the exact value would keep it.
        {"extended product rounds up", std::ldexp(2147502833.0, -32), " 5.00004466855899E-0001"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

TEST(RealText, RoundingAndScalingEdges) {
    const Case cases[] = {
        // The double nearest 9.999999999999996 is 9.99999999999999644..: the 16th digit 6
        // carries through every 9 into a new decade.
        {"carry into a new decade", 9.999999999999996, " 1.00000000000000E+0001"},
        // The double nearest 9.999999999999995 is 9.99999999999999467..: 16th digit 4.
        {"16th digit 4 does not carry", 9.999999999999995, " 9.99999999999999E+0000"},
        // 1 - 2^-53 scales to 9.99999999999999888..: the carry also flips the exponent sign.
        {"carry from below one", 1.0 - std::ldexp(1.0, -53), " 1.00000000000000E+0000"},
        {"ten stays in the band", 10.0, " 1.00000000000000E+0001"},
        {"sixteen is divided by ten", 16.0, " 1.60000000000000E+0001"},
        // 16 - 2^-49 = 15.99999999999999822..: d1..d15 = 59..9, the carry makes it 1.6.
        {"carry inside [10, 16)", 16.0 - std::ldexp(1.0, -49), " 1.60000000000000E+0001"},
        // Correctly rounded this is 1.23456789012346E+0001; the band drops the rounded 15th.
        {"[10, 16) drops the rounded digit", 12.345678901234567, " 1.23456789012345E+0001"},
        // 0.0017 × 10^4 = 17 is still above 16, so a second step divides by 10.
        {"two scaling steps", 0.0017, " 1.70000000000000E-0003"},
        {"third", 1.0 / 3.0, " 3.33333333333333E-0001"},
        {"negative", -0.5, "-5.00000000000000E-0001"},
        {"negative small", -std::ldexp(1.0, -32), "-2.32830643653870E-0010"},
        {"negative zero keeps its sign", -0.0, "-0.00000000000000E+0000"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// Beyond 10^27 the powers of ten are rounded to 64 bits; the texts below sit far enough
// from a rounding boundary of the 15 shown digits that two roundings of 2^-64 cannot move
// them, so they are the correctly rounded texts.
TEST(RealText, ExtremeMagnitudes) {
    const Case cases[] = {
        {"1e27, the last exact power", 1e27, " 1.00000000000000E+0027"},
        {"1e28", 1e28, " 1.00000000000000E+0028"},
        {"1e29", 1e29, " 1.00000000000000E+0029"},
        {"1e-28", 1e-28, " 1.00000000000000E-0028"},
        {"1e300", 1e300, " 1.00000000000000E+0300"},
        {"1e-300", 1e-300, " 1.00000000000000E-0300"},
        // 1.7976931348623157e308: 16th digit 5, then 7.
        {"DBL_MAX", DBL_MAX, " 1.79769313486232E+0308"},
        {"-DBL_MAX", -DBL_MAX, "-1.79769313486232E+0308"},
        // 2.2250738585072014e-308.
        {"DBL_MIN", DBL_MIN, " 2.22507385850720E-0308"},
        // (2^52 - 1) × 2^-1074 = 2.2250738585072009e-308.
        {"largest subnormal", std::ldexp(4503599627370495.0, -1074), " 2.22507385850720E-0308"},
        // 4.9406564584124654e-324.
        {"least subnormal", std::ldexp(1.0, -1074), " 4.94065645841247E-0324"},
        // 1.48219693752373963e-323.
        {"three least subnormals", std::ldexp(3.0, -1074), " 1.48219693752374E-0323"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

TEST(RealText, NonFiniteRightAligned) {
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"+Inf", infinity, "                   +Inf"},
        {"-Inf", -infinity, "                   -Inf"},
        {"quiet NaN", std::numeric_limits<double>::quiet_NaN(), "                    Nan"},
        {"NaN with the sign bit", -std::numeric_limits<double>::quiet_NaN(),
         "                    Nan"},
        {"signalling NaN", std::numeric_limits<double>::signaling_NaN(), "                    Nan"},
        // Exponent all ones, only the lowest fraction bit set: NaN, not infinity.
        {"NaN with the smallest payload", std::bit_cast<double>(0x7ff0000000000001ULL),
         "                    Nan"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

#if defined(__x86_64__)

// The text of `v` following the algorithm literally in the x87 extended type (64-bit
// significand, round to nearest even: the default precision and rounding of Linux x86-64),
// digit by digit. Only for |k| <= 27, where the powers of ten are exact.
std::string ReferenceText(double v) {
    auto power_of_ten = [](int n) {
        EXPECT_LE(n, 27) << "beyond the exact powers";
        long double power = 1;
        for (int i = 0; i < n; ++i) {
            power *= 10;
        }
        return power;
    };
    long double w = std::fabs(static_cast<long double>(v));
    int e = 0;
    while (w != 0) {
        const int exponent2 = std::ilogb(w);
        const int k = static_cast<int>(std::floor(exponent2 * 19728 / 65536.0));
        if (k == 0) {
            break;
        }
        w = k < 0 ? w * power_of_ten(-k) : w / power_of_ten(k);
        e += k;
    }
    const long double product = w * power_of_ten(17);
    auto t = static_cast<unsigned long long>(std::nearbyint(product));
    int lead = 0;
    if (t >= 1'000'000'000'000'000'000ULL) {
        lead = 1;
        t -= 1'000'000'000'000'000'000ULL;
    }
    char d[20];  // d[1] .. d[18] as digit values
    for (int i = 18; i >= 1; --i) {
        d[i] = static_cast<char>(t % 10);
        t /= 10;
    }
    if (d[16] >= 5) {
        int i = 15;
        for (;;) {
            if (i == 0) {
                ++lead;
                break;
            }
            if (++d[i] < 10) {
                break;
            }
            d[i] = 0;
            --i;
        }
    }
    std::string shown;
    if (lead == 0) {
        for (int i = 1; i <= 15; ++i) shown += static_cast<char>('0' + d[i]);
    } else {
        shown += static_cast<char>('0' + lead);
        for (int i = 1; i <= 14; ++i) shown += static_cast<char>('0' + d[i]);
        ++e;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%c%c.%sE%c%04d", std::signbit(v) ? '-' : ' ', shown[0],
                  shown.c_str() + 1, e < 0 ? '-' : '+', e < 0 ? -e : e);
    return text;
}

// Collects mismatches and reports the first few, so a systematic fault does not flood.
class ReferenceComparison {
public:
    void Check(double v) {
        ++checked_;
        const std::string expected = ReferenceText(v);
        const std::string actual = Text(v);
        if (actual != expected && ++mismatches_ <= 10) {
            char value[64];
            std::snprintf(value, sizeof value, "%a (%.17g)", v, v);
            ADD_FAILURE() << value << ": got \"" << actual << "\", reference \"" << expected
                          << "\"";
        }
    }
    ~ReferenceComparison() { EXPECT_EQ(mismatches_, 0) << "of " << checked_ << " values"; }

private:
    long checked_ = 0;
    long mismatches_ = 0;
};

TEST(RealTextReference, EveryMultipleOfTwoToMinus16) {
    ReferenceComparison comparison;
    for (int k = 0; k <= 65536; ++k) {
        comparison.Check(std::ldexp(k, -16));
    }
}

TEST(RealTextReference, MultiplesOfTwoToMinus32) {
    ReferenceComparison comparison;
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 500'000; ++i) {
        // Uniform over [0, 1], as most orbit values are.
        const std::uint64_t k = random() % ((std::uint64_t{1} << 32) + 1);
        comparison.Check(std::ldexp(static_cast<double>(k), -32));
    }
    for (int i = 0; i < 500'000; ++i) {
        // Spread over every magnitude down to 2^-32, as the doubling map's values near 0 are.
        const std::uint64_t k = (random() >> 32) >> (random() % 32);
        comparison.Check(std::ldexp(static_cast<double>(k), -32));
    }
}

TEST(RealTextReference, DoublesWithExactPowers) {
    ReferenceComparison comparison;
    std::mt19937_64 random(7);
    // Exponents -89 .. 93 keep the first scaling step within 10^27.
    std::uniform_int_distribution<int> exponent(-89, 93);
    for (int i = 0; i < 500'000; ++i) {
        const std::uint64_t sign = random() & (std::uint64_t{1} << 63);
        const std::uint64_t fraction = random() & ((std::uint64_t{1} << 52) - 1);
        const auto biased = static_cast<std::uint64_t>(exponent(random) + 1023);
        comparison.Check(std::bit_cast<double>(sign | (biased << 52) | fraction));
    }
}

#else

TEST(RealTextReference, NeedsX87) { GTEST_SKIP() << "the reference uses the x87 extended type"; }

#endif

}  // namespace
}  // namespace orbits
