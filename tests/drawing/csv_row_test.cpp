#include "csv_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "orbit_run.h"
#include "real_text.h"
#include "shortest_decimal.h"
#include "support/fake_device.h"

namespace orbits {
namespace {

using testing::FakeDevice;

std::string TailText(double a, double start = 0.0, const Fraction* exact = nullptr) {
    char bytes[kCsvTailMaxLength];
    return {bytes, CsvTail(a, start, exact, bytes)};
}

constexpr double kUnit = 1.0 / 4294967296.0;  // 2^-32

// The fields after the step, worked out by hand: k is the value times 2^32 where that is whole,
// the decimals the shortest that read back (fixed or scientific, whichever is shorter), the
// text quoted, the bits every binary digit to the last 1, the exact value in lowest terms.
TEST(CsvTail, GivesEveryFieldOfTheValue) {
    const Fraction zero{0, 1}, one{1, 1}, half{1, 2}, least{1, 4294967296}, three_quarters{3, 4},
        greatest{4294967295, 4294967296}, tenth{1, 10};
    struct Case {
        const char* name;
        double value;
        double start;
        const Fraction* exact;
        std::string tail;
    };
    const Case cases[] = {
        {"zero", 0.0, 0.0, &zero, "0,0,\" 0.00000000000000E+0000\",0,0,0\r\n"},
        {"one", 1.0, 0.5, &one, "4294967296,1,\" 1.00000000000000E+0000\",0.5,1,1\r\n"},
        {"one half", 0.5, 0.25, &half,
         "2147483648,0.5,\" 5.00000000000000E-0001\",0.25,0.1,1/2\r\n"},
        {"three quarters", 0.75, 0.375, &three_quarters,
         "3221225472,0.75,\" 7.50000000000000E-0001\",0.375,0.11,3/4\r\n"},
        {"the least", kUnit, kUnit, &least,
         "1,2.3283064365386963e-10,\" 2.32830643653870E-0010\",2.3283064365386963e-10,0." +
             std::string(31, '0') + "1,1/4294967296\r\n"},
        {"the greatest below one", 1.0 - kUnit, 1.0 - kUnit, &greatest,
         "4294967295,0.9999999997671694,\" 9.99999999767169E-0001\",0.9999999997671694,0." +
             std::string(32, '1') + ",4294967295/4294967296\r\n"},
        // 3 * 2^-16: bits 15 and 16; the shift map has no exact value.
        {"a shift value", 3.0 / 65536.0, 0.5, nullptr,
         "196608,4.57763671875e-05,\" 4.57763671875000E-0005\",0.5,0." + std::string(14, '0') +
             "11,\r\n"},
        // 0.1 is 0x1.999999999999ap-4: 1.1001...1001 1010 times 2^-4, its last 1 at 2^-55;
        // not a multiple of 2^-32, so no k.
        {"the double nearest 0.1", 0.1, 0.1, &tenth,
         ",0.1,\" 1.00000000000000E-0001\",0.1,0.0001" +
             [] {
                 std::string nines;
                 for (int i = 0; i < 12; ++i) nines += "1001";
                 return nines;
             }() +
             "101,1/10\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailText(c.value, c.start, c.exact), c.tail);
    }
}

// Over many multiples of 2^-32: k times 2^-32 is the value, the decimal reads back as the value
// and no decimal with one digit fewer does, the text is RealText's, the bits read back.
TEST(CsvTail, IsExactAndShortestOverManyValues) {
    // Start values, small values with few digits of k (the doubling map's last steps before
    // 1), and multiples of 2^-16 (the shift map's).
    RandomSource random;
    for (int i = 0; i < 30000; ++i) {
        const auto drawn = static_cast<std::uint64_t>(random.NextRandom() * 4294967296.0);
        const std::uint64_t kinds[] = {drawn, drawn >> (i % 32), drawn >> 16 << 16};
        const double a = static_cast<double>(kinds[i % 3]) * kUnit;
        const std::string tail = TailText(a);
        SCOPED_TRACE(tail);
        const std::size_t first_comma = tail.find(',');
        const std::size_t second_comma = tail.find(',', first_comma + 1);
        ASSERT_NE(second_comma, std::string::npos);
        const std::uint64_t k = std::stoull(tail.substr(0, first_comma));
        EXPECT_EQ(static_cast<double>(k) * kUnit, a);
        const std::string decimal = tail.substr(first_comma + 1, second_comma - first_comma - 1);
        EXPECT_EQ(std::strtod(decimal.c_str(), nullptr), a);
        // Its significant digits, and a decimal of one digit fewer that does not read back.
        std::string mantissa = decimal.substr(0, decimal.find('e'));
        mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
        mantissa.erase(0, mantissa.find_first_not_of('0'));
        const int digits = static_cast<int>(mantissa.size());
        if (digits > 1) {
            char shorter[40];
            std::snprintf(shorter, sizeof shorter, "%.*e", digits - 2, a);
            EXPECT_NE(std::strtod(shorter, nullptr), a) << shorter << " reads back too";
        }
        const RealTextChars text = RealText(a);
        const std::string quoted = "\"" + std::string(text.begin(), text.end()) + "\"";
        EXPECT_EQ(tail.substr(second_comma + 1, quoted.size()), quoted);
        // The bits, read back digit by digit: k's 32 binary digits, trailing zeros dropped.
        const std::size_t bits_start = tail.find(',', second_comma + quoted.size() + 2) + 1;
        const std::string bits = tail.substr(bits_start, tail.find(',', bits_start) - bits_start);
        std::uint64_t from_bits = bits == "1" ? std::uint64_t{1} << 32 : 0;
        for (std::size_t place = 2; place < bits.size(); ++place) {
            ASSERT_LE(place, 33u);
            if (bits[place] == '1') from_bits += std::uint64_t{1} << (33 - place);
        }
        EXPECT_EQ(from_bits, k);
        EXPECT_TRUE(bits.size() <= 2 || bits.back() == '1');
    }
}

// A row is the key's number, the map's name, the step, the value's fields, the start, the bits
// and the exact value; written in one go where the buffer has room, in pieces where it fills,
// the same bytes, and the key's number as wide as it gets.
TEST(CsvRun, WritesTheSameRowWhereverTheBufferEnds) {
    const std::string row =
        "1234567890,doubling,1638,4294967296,1,\" 1.00000000000000E+0000\",0.1,1,3/5\r\n";
    const Fraction three_fifths{3, 5};
    for (std::size_t block = 1; block <= row.size() + 2; ++block) {
        SCOPED_TRACE(block);
        FakeDevice device;
        TextOutput output(device, block);
        output.Write("x");
        CsvRun run(1'234'567'890, kDoublingMap, 0.1);
        run.WriteRow(output, 1638, 1.0, &three_fifths);
        run.WriteRow(output, 1638, 1.0, &three_fifths);
        EXPECT_EQ(output.Close(), kNoError);
        EXPECT_EQ(device.received, "x" + row + row);
    }
}

// The bound the batched trace sizes its buffers by holds for the longest rows there are: the
// widest key, the longest map name, values whose last binary digit is as far down as a run's
// can be (2^-113, the lowest digit of a start just above 2^-61), the longest exact value.
TEST(CsvRunMaxLength, HoldsTheLongestRun) {
    const double deepest = std::ldexp(static_cast<double>((std::uint64_t{1} << 52) + 1), -113);
    const double deepest_other =
        std::ldexp(static_cast<double>((std::uint64_t{1} << 53) - 1), -113);
    const Fraction longest{4611686018427387903, 4611686018427387904};  // (2^62 - 1) / 2^62
    for (const int steps : {1, 2, 10, 87, 1639, 10000, 10001}) {
        SCOPED_TRACE(steps);
        FakeDevice device;
        TextOutput output(device);
        CsvRun run(9'999'999'999, kHalfTurnMap, deepest);
        for (int index = 0; index < steps; ++index) {
            run.WriteRow(output, index, index % 2 == 0 ? deepest : deepest_other, &longest);
        }
        EXPECT_EQ(output.Close(), kNoError);
        EXPECT_LE(static_cast<std::int64_t>(device.received.size()), CsvRunMaxLength(steps));
        // A long row each, so the bound is not loose by a whole row.
        EXPECT_GT(static_cast<std::int64_t>(device.received.size()),
                  CsvRunMaxLength(steps) * 3 / 4);
    }
}

// The search that builds without to_chars (the page's) gives to_chars's text: on edges of the
// notation (a tie of lengths, exponents of one, two and three digits, whole numbers, whose
// exact digits are as short as the shortest digits and zeros) and on doubles of every
// magnitude.
TEST(ShortestDecimal, TheSearchGivesTheSameText) {
    const auto text = [](auto convert, double v) {
        char out[kShortestDecimalMaxLength];
        return std::string(out, convert(v, out));
    };
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.5, "0.5"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1.5e-5, "1.5e-05"},
        {100.0, "100"},
        {1e16, "1e+16"},
        {123456789012345680000.0, "123456789012345683968"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
        {5e-324, "5e-324"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(ShortestDecimal, c.value), c.text);
        EXPECT_EQ(text(ShortestDecimalBySearch, c.value), c.text);
    }
    std::uint64_t bits = 0x9E3779B97F4A7C15;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 6364136223846793005 + 1442695040888963407;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(text(ShortestDecimalBySearch, v), text(ShortestDecimal, v)) << i;
        const double unit_multiple = static_cast<double>(bits >> 31) * kUnit;
        ASSERT_EQ(text(ShortestDecimalBySearch, unit_multiple),
                  text(ShortestDecimal, unit_multiple));
    }
}

// Multiples of 2^-16 in [0, 1], every value the shift map has, take their exact digits instead
// of the search: every one of them, either sign, and the doubles beside each, which are not
// multiples and must still be searched, give to_chars's text.
TEST(ShortestDecimal, EveryMultipleOfTwoToTheMinusSixteenGivesTheSameText) {
    const auto text = [](auto convert, double v) {
        char out[kShortestDecimalMaxLength];
        return std::string(out, convert(v, out));
    };
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.0 / 65536, "1.52587890625e-05"},      {3.0 / 65536, "4.57763671875e-05"},
        {1.0 / 16384, "6.103515625e-05"},        {7.0 / 65536, "0.0001068115234375"},
        {65535.0 / 65536, "0.9999847412109375"}, {-0.75, "-0.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(ShortestDecimalBySearch, c.value), c.text);
    }
    for (int k = 0; k <= 65536; ++k) {
        const double multiple = k / 65536.0;
        for (const double v :
             {multiple, -multiple, std::nextafter(multiple, 0.0), std::nextafter(multiple, 2.0)}) {
            ASSERT_EQ(text(ShortestDecimalBySearch, v), text(ShortestDecimal, v)) << k;
        }
    }
}

TEST(MapName, NamesEachMap) {
    EXPECT_EQ(MapName(kHalfTurnMap), "half-turn");
    EXPECT_EQ(MapName(kDoublingMap), "doubling");
    EXPECT_EQ(MapName(kShiftMap), "shift");
}

}  // namespace
}  // namespace orbits
