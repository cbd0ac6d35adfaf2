/*
 * Runs the same operations on the portable 128-bit type and on the compiler's unsigned __int128
 * and demands equal results. Operands supplies native values, Portable splits each into its
 * halves, and Same compares a portable result with the native one. Where the compiler has no such
 * type, a skipped test of the same name stands in.
 */
#include "uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace orbits {
namespace {

#if defined(__SIZEOF_INT128__)
// The halves-based type must compute what the built-in one does, bit for bit: 32-bit builds
// rely on it for every number text and every clipped line.

__extension__ typedef unsigned __int128 Native;

// The cast keeps the low 64 bits, so 2^64 + 5 becomes {1, 5}.
PortableUInt128 Portable(Native value) {
    return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}

::testing::AssertionResult Same(PortableUInt128 portable, Native native) {
    if (portable == Portable(native)) return ::testing::AssertionSuccess();
    // Both values print as high:low in hex without zero padding: 2^64 + 1 reads 1:1.
    return ::testing::AssertionFailure()
           << "portable " << std::hex << portable.high() << ":" << portable.low() << ", native "
           << static_cast<std::uint64_t>(native >> 64) << ":" << static_cast<std::uint64_t>(native);
}

// Values around the edges that carries and borrows cross, then random ones of every width.
std::vector<Native> Operands() {
    const Native top = ~Native{0};
    std::vector<Native> values = {0,
                                  1,
                                  2,
                                  3,
                                  0xffff'ffff,
                                  Native{1} << 32,
                                  ~std::uint64_t{0},
                                  Native{1} << 64,
                                  (Native{1} << 64) + 1,
                                  (Native{1} << 64) - 1,
                                  Native{1} << 127,
                                  (Native{1} << 127) - 1,
                                  top,
                                  top - 1};
    // The constant seed lets a failing pair come up again on the next run.
    std::mt19937_64 random(3);
    for (int i = 0; i < 300; ++i) {
        const Native value = (Native{random()} << 64) | random();
        // The shift of 0 to 127 varies the width; without it nearly every random value would reach
        // into the high half, and small operands would hardly occur.
        values.push_back(value >> (random() % 128));
    }
    return values;
}

TEST(PortableUInt128, ArithmeticMatchesTheBuiltInType) {
    const std::vector<Native> operands = Operands();
    for (const Native a : operands) {
        for (const Native b : operands) {
            const PortableUInt128 pa = Portable(a), pb = Portable(b);
            ASSERT_TRUE(Same(pa + pb, a + b));
            ASSERT_TRUE(Same(pa - pb, a - b));
            ASSERT_TRUE(Same(pa * pb, a * b));
            ASSERT_TRUE(Same(pa & pb, a & b));
            ASSERT_TRUE(Same(pa | pb, a | b));
            ASSERT_EQ(pa == pb, a == b);
            ASSERT_EQ(pa < pb, a < b);
            ASSERT_EQ(pa <= pb, a <= b);
            ASSERT_EQ(pa > pb, a > b);
            ASSERT_EQ(pa >= pb, a >= b);
            // Zero is among the operands, and dividing the native type by it is undefined.
            if (b != 0) {
                ASSERT_TRUE(Same(pa / pb, a / b));
                ASSERT_TRUE(Same(pa % pb, a % b));
            }
        }
        // Stops at 127 because shifting the native type by its full width is undefined; 63, 64 and
        // 65 cover the step from one half to the other.
        for (int shift = 0; shift < 128; ++shift) {
            ASSERT_TRUE(Same(Portable(a) << shift, a << shift));
            ASSERT_TRUE(Same(Portable(a) >> shift, a >> shift));
        }
        ASSERT_EQ(static_cast<std::uint64_t>(Portable(a)), static_cast<std::uint64_t>(a));
    }
}
#else
TEST(PortableUInt128, ArithmeticMatchesTheBuiltInType) {
    GTEST_SKIP() << "no built-in 128-bit type to compare with";
}
#endif

}  // namespace
}  // namespace orbits
