#include "binary_digits.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace orbits {

namespace {

// The eight binary digits of each byte, highest first: a byte of the significand goes out as
// one copy, where a digit at a time cost more than the rest of a CSV row.
struct ByteDigits {
    char digits[256][8];
    constexpr ByteDigits() : digits() {
        for (int byte = 0; byte < 256; ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                digits[byte][bit] = static_cast<char>('0' + ((byte >> (7 - bit)) & 1));
            }
        }
    }
};
constexpr ByteDigits kByteDigits;

}  // namespace

std::size_t BinaryDigits(double a, char* out) {
    assert(a >= 0.0 && a <= 1.0);
    if (a == 0.0 || a == 1.0) {
        out[0] = a == 0.0 ? '0' : '1';
        return 1;
    }
    // a = significand * 2^-(places), read from its bits: a normal double below 1 has the
    // hidden 1 above its 52 stored bits and a biased exponent below 1023; a subnormal has
    // neither, and the exponent of the least normal. memcpy, not std::bit_cast, which the C++
    // library of Debian's emscripten does not have.
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const auto biased = static_cast<int>(bits >> 52);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    int places = 1074;  // of the least subnormal, 2^-1074
    if (biased != 0) {
        significand |= std::uint64_t{1} << 52;
        places = 1075 - biased;
    }
    // Trailing zeros are no digits of the text: the last one written is a 1. The counts by
    // the compilers' builtins (GCC's and Clang's, which every build uses), one instruction
    // each where a loop took a turn a bit; the significand is not 0.
    const int trailing_zeros = __builtin_ctzll(significand);
    significand >>= trailing_zeros;
    places -= trailing_zeros;
    // The digits after the point: zeros down to the significand's highest bit, then its bits.
    const int width = 64 - __builtin_clzll(significand);
    out[0] = '0';
    out[1] = '.';
    char* const digits = out + 2;
    std::memset(digits, '0', static_cast<std::size_t>(places - width));
    char* at = digits + (places - width);
    // The highest width % 8 bits one by one, then whole bytes.
    int bit = width;
    for (; bit % 8 != 0; --bit) *at++ = static_cast<char>('0' + ((significand >> (bit - 1)) & 1));
    for (; bit > 0; bit -= 8, at += 8) {
        std::memcpy(at, kByteDigits.digits[(significand >> (bit - 8)) & 0xFF], 8);
    }
    return static_cast<std::size_t>(2 + places);
}

}  // namespace orbits
