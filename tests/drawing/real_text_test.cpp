#include "real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "support/real_text_reference.h"

namespace orbits {
namespace {

std::string AsString(const RealTextChars& chars) { return std::string(chars.begin(), chars.end()); }

std::string Text(double v) { return AsString(RealText(v)); }

struct Case {
    const char* name;
    double value;
    const char* text;
};

void ExpectTexts(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(Text(c->value), c->text);
        // The references must give every worked text too, or their agreement below means little.
        EXPECT_EQ(AsString(testing::ExactReferenceText(c->value)), c->text) << "exact reference";
        if constexpr (testing::kHaveX87Reference) {
            EXPECT_EQ(AsString(testing::X87ReferenceText(c->value)), c->text) << "x87 reference";
        }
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

// Every value is compared with the x87 reference where the machine has one and, when asked
// (or where there is no x87 reference), with the exact one. Mismatches are collected and the
// first few reported, so a systematic fault does not flood the log.
class ReferenceComparison {
public:
    void Check(double v, bool with_exact = true) {
        ++checked_;
        const RealTextChars actual = RealText(v);
        if constexpr (testing::kHaveX87Reference) {
            Compare(v, actual, testing::X87ReferenceText(v), "x87");
        }
        if (with_exact || !testing::kHaveX87Reference) {
            Compare(v, actual, testing::ExactReferenceText(v), "exact");
        }
    }
    void CheckBothSigns(double v) {
        Check(v);
        Check(-v);
    }
    ~ReferenceComparison() { EXPECT_EQ(mismatches_, 0) << "of " << checked_ << " values"; }

private:
    void Compare(double v, const RealTextChars& actual, const RealTextChars& expected,
                 const char* reference) {
        if (actual == expected || ++mismatches_ > 10) return;
        char value[64];
        std::snprintf(value, sizeof value, "%a (%.17g)", v, v);
        ADD_FAILURE() << value << ": got \"" << AsString(actual) << "\", " << reference
                      << " reference \"" << AsString(expected) << "\"";
    }

    long checked_ = 0;
    long mismatches_ = 0;
};

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// The values a run reports are k × 2^-32, k = 0 … 2^32 (the whole range is swept by the
// opt-in verify target); these are all k × 2^-16 and a few million of the rest.
TEST(RealTextReference, EveryMultipleOfTwoToMinus16) {
    ReferenceComparison comparison;
    for (int k = 0; k <= 65536; ++k) {
        comparison.Check(std::ldexp(k, -16));
    }
}

TEST(RealTextReference, MultiplesOfTwoToMinus32) {
    ReferenceComparison comparison;
    std::mt19937_64 random(20240611);
    // The exact reference is slower; it sees every 16th value, the x87 one all.
    for (int i = 0; i < 2'000'000; ++i) {
        // Uniform over [0, 1], as most orbit values are.
        const std::uint64_t k = random() % ((std::uint64_t{1} << 32) + 1);
        comparison.Check(std::ldexp(static_cast<double>(k), -32), i % 16 == 0);
    }
    for (int i = 0; i < 1'000'000; ++i) {
        // Spread over every magnitude down to 2^-32, as the doubling map's values near 0 are.
        const std::uint64_t k = (random() >> 32) >> (random() % 32);
        comparison.Check(std::ldexp(static_cast<double>(k), -32), i % 16 == 0);
    }
}

// Any bit pattern with a finite value: every exponent, both signs, subnormals included.
TEST(RealTextReference, ArbitraryDoubles) {
    ReferenceComparison comparison;
    std::mt19937_64 random(7);
    for (int i = 0; i < 50'000; ++i) {
        const double v = FromBits(random());
        if (std::isfinite(v)) comparison.Check(v);
    }
}

TEST(RealTextReference, PowersOfTwoAndTheirNeighbours) {
    ReferenceComparison comparison;
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        const double power = std::ldexp(1.0, exponent);
        comparison.CheckBothSigns(power);
        comparison.CheckBothSigns(std::nextafter(power, 0.0));
        comparison.CheckBothSigns(std::nextafter(power, HUGE_VAL));
    }
}

// The doubles nearest 10^n and 1.6 × 10^n and a few on each side: where the scaling loop's
// decade changes, where w leaves [10, 16), and where a carry makes a new decade.
TEST(RealTextReference, NextToPowersOfTen) {
    ReferenceComparison comparison;
    for (int n = -324; n <= 308; ++n) {
        for (const char* format : {"1e%d", "1.6e%d"}) {
            char decimal[16];
            std::snprintf(decimal, sizeof decimal, format, n);
            const double nearest = std::strtod(decimal, nullptr);
            if (nearest == 0 || !std::isfinite(nearest)) continue;
            double below = nearest;
            double above = nearest;
            comparison.CheckBothSigns(nearest);
            for (int step = 0; step < 4; ++step) {
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, HUGE_VAL);
                comparison.CheckBothSigns(below);
                if (std::isfinite(above)) comparison.CheckBothSigns(above);
            }
        }
    }
}

// a × 2^-m with a odd has exactly m decimals, the last a 5. With 16 significant digits that 5
// is the 16th: a tie, rounded up from [1, 10) and dropped from [10, 16). That needs
// a × 2^-m in [10^(15-m), 10^(16-m)), which holds integers a for m <= 21.
TEST(RealTextReference, TiesOnTheSixteenthDigit) {
    ReferenceComparison comparison;
    std::mt19937_64 random(16);
    for (int m = 1; m <= 21; ++m) {
        const double low = std::ceil(std::ldexp(std::pow(10.0, 15 - m), m));
        const double high = std::ldexp(std::pow(10.0, 16 - m), m);
        const auto first = static_cast<std::uint64_t>(low);
        const auto count = static_cast<std::uint64_t>(high - low);
        for (int i = 0; i < 400; ++i) {
            const std::uint64_t a = (first + random() % count) | 1;
            comparison.CheckBothSigns(std::ldexp(static_cast<double>(a), -m));
        }
    }
}

// Values whose scaled w falls in [10, 16), in every decade.
TEST(RealTextReference, TheTenToSixteenBandInEveryDecade) {
    ReferenceComparison comparison;
    std::mt19937_64 random(1016);
    std::uniform_real_distribution<double> band(1.0, 1.6);
    for (int n = -308; n <= 307; ++n) {
        for (int i = 0; i < 20; ++i) {
            comparison.CheckBothSigns(band(random) * std::pow(10.0, n));
        }
    }
}

TEST(RealTextReference, SubnormalsAndHugeValues) {
    ReferenceComparison comparison;
    std::mt19937_64 random(1074);
    const std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;
    for (std::uint64_t fraction = 1; fraction <= 64; ++fraction) {
        comparison.CheckBothSigns(FromBits(fraction));                      // the least subnormals
        comparison.CheckBothSigns(FromBits(fraction_mask + 1 - fraction));  // the greatest
    }
    for (int i = 0; i < 2000; ++i) {
        comparison.CheckBothSigns(FromBits(random() & fraction_mask));
        // Binary exponents 960 to 1023, up to DBL_MAX.
        const std::uint64_t biased = 1983 + random() % 64;
        comparison.CheckBothSigns(FromBits((biased << 52) | (random() & fraction_mask)));
    }
    comparison.CheckBothSigns(DBL_MAX);
    comparison.CheckBothSigns(std::nextafter(DBL_MAX, 0.0));
}

TEST(RealTextReference, ZerosInfinitiesAndNaN) {
    ReferenceComparison comparison;
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double v : {0.0, -0.0, infinity, -infinity, std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN(),
                           FromBits(0x7ff0000000000001ULL), FromBits(0xfff8000000000001ULL)}) {
        comparison.Check(v);
    }
}

}  // namespace
}  // namespace orbits
