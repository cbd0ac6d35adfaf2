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

std::string TailText(double a) {
    char bytes[kCsvTailMaxLength];
    return {bytes, CsvTail(a, bytes)};
}

constexpr double kUnit = 1.0 / 4294967296.0;  // 2^-32

// The fields after the step, worked out by hand: k is the value times 2^32, the decimal the
// shortest that reads back (fixed or scientific, whichever is shorter), the text quoted.
TEST(CsvTail, GivesKTheShortestDecimalAndTheQuotedText) {
    struct Case {
        const char* name;
        double value;
        const char* tail;
    };
    const Case cases[] = {
        {"zero", 0.0, "0,0,\" 0.00000000000000E+0000\"\r\n"},
        {"one", 1.0, "4294967296,1,\" 1.00000000000000E+0000\"\r\n"},
        {"one half", 0.5, "2147483648,0.5,\" 5.00000000000000E-0001\"\r\n"},
        {"the least", kUnit, "1,2.3283064365386963e-10,\" 2.32830643653870E-0010\"\r\n"},
        {"the greatest below one", 1.0 - kUnit,
         "4294967295,0.9999999997671694,\" 9.99999999767169E-0001\"\r\n"},
        {"a shift value", 3.0 / 65536.0,
         "196608,4.57763671875e-05,\" 4.57763671875000E-0005\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TailText(c.value), c.tail);
    }
}

// Over many multiples of 2^-32: k times 2^-32 is the value, the decimal reads back as the value
// and no decimal with one digit fewer does, the text is RealText's.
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
        EXPECT_EQ(tail.substr(second_comma + 1),
                  "\"" + std::string(text.begin(), text.end()) + "\"\r\n");
    }
}

// A row is the key's number, the map's name, the step and the tail; written in one go where
// the buffer has room, in pieces where it fills, the same bytes, and the key's number as wide
// as it gets.
TEST(CsvRun, WritesTheSameRowWhereverTheBufferEnds) {
    const std::string row = "1234567890,doubling,1638,4294967296,1,\" 1.00000000000000E+0000\"\r\n";
    for (std::size_t block = 1; block <= row.size() + 2; ++block) {
        SCOPED_TRACE(block);
        FakeDevice device;
        TextOutput output(device, block);
        output.Write("x");
        CsvRun run(1'234'567'890, kDoublingMap);
        run.WriteRow(output, 1638, 1.0);
        run.WriteRow(output, 1638, 1.0);
        EXPECT_EQ(output.Close(), kNoError);
        EXPECT_EQ(device.received, "x" + row + row);
    }
}

// The bound the batched trace sizes its buffers by holds for the longest rows there are.
TEST(CsvRunMaxLength, HoldsTheLongestRun) {
    for (const int width : {0, 9, 10, 862, 9999, 10000, 16384}) {
        SCOPED_TRACE(width);
        FakeDevice device;
        TextOutput output(device);
        CsvRun run(9'999'999'999, kHalfTurnMap);
        for (int index = 0; index <= width / PlotStep; ++index) {
            run.WriteRow(output, index, index % 2 == 0 ? kUnit * 3 : 1.0 - kUnit);
        }
        EXPECT_EQ(output.Close(), kNoError);
        EXPECT_LE(static_cast<std::int64_t>(device.received.size()), CsvRunMaxLength(width));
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

TEST(MapName, NamesEachMap) {
    EXPECT_EQ(MapName(kHalfTurnMap), "half-turn");
    EXPECT_EQ(MapName(kDoublingMap), "doubling");
    EXPECT_EQ(MapName(kShiftMap), "shift");
}

}  // namespace
}  // namespace orbits
