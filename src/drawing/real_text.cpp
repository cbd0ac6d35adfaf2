// RealText: the 23-character number text, computed in a 64-bit-significand extended
// arithmetic emulated with integers. The text depends on every rounding of that arithmetic
// (a correctly rounded decimal conversion differs on some values), so the arithmetic is done
// in software rather than with `long double`, whose width and behaviour vary by compiler,
// CPU and emulator.

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "orbit_drawing.h"
#include "uint128.h"

namespace orbits {

namespace {

// significand × 2^exponent. The significand's top bit is set, except for the value 0, whose
// significand is 0. This is the extended format: 64 significant bits, no exponent limit
// (every exponent this file meets is within a few thousand).
struct Extended {
    std::uint64_t significand = 0;
    int exponent = 0;
};

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Rounds `kept` + `rest` / 2^`rest_bits` to an integer, ties to even; `rest` < 2^`rest_bits`,
// 1 <= `rest_bits` <= 64. Returns the rounded significand and reports in `carried` whether it
// overflowed 64 bits (then the result is 2^63 and the caller adds one to the exponent).
constexpr std::uint64_t RoundHalfEven(std::uint64_t kept, std::uint64_t rest, int rest_bits,
                                      bool& carried) {
    const std::uint64_t half = std::uint64_t{1} << (rest_bits - 1);
    carried = false;
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {
            kept = kTopBit;
            carried = true;
        }
    }
    return kept;
}

// a × b rounded to 64 significant bits, ties to even; both operands non-zero.
constexpr Extended Multiply(Extended a, Extended b) {
    const UInt128 product = UInt128{a.significand} * b.significand;  // in [2^126, 2^128)
    const int shift = (product >> 127) != 0 ? 64 : 63;
    const auto rest = static_cast<std::uint64_t>(product & ((UInt128{1} << shift) - 1));
    bool carried = false;
    const std::uint64_t significand =
        RoundHalfEven(static_cast<std::uint64_t>(product >> shift), rest, shift, carried);
    return {significand, a.exponent + b.exponent + shift + (carried ? 1 : 0)};
}

// a ÷ b rounded to 64 significant bits, ties to even; both operands non-zero.
Extended Divide(Extended a, Extended b) {
    // Shifting the dividend by 63 when a >= b and by 64 otherwise puts the quotient in
    // [2^63, 2^64). The remainder r < b decides the rounding: 2r against b (r against b - r,
    // which cannot overflow) is the part below the last kept bit against one half.
    const int shift = a.significand >= b.significand ? 63 : 64;
    const UInt128 dividend = UInt128{a.significand} << shift;
    const auto quotient = static_cast<std::uint64_t>(dividend / b.significand);
    const auto remainder = static_cast<std::uint64_t>(dividend % b.significand);
    const std::uint64_t other_part = b.significand - remainder;
    std::uint64_t significand = quotient;
    int exponent = a.exponent - b.exponent - shift;
    if (remainder > other_part || (remainder == other_part && (quotient & 1) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = kTopBit;
            ++exponent;
        }
    }
    return {significand, exponent};
}

// floor(exponent2 × log10(2)) as the scaling step takes it: 19728 / 2^16 = 0.301025390625,
// a little below log10(2) = 0.30102999566. The shift of a negative product is arithmetic, so
// this is the floor for both signs.
constexpr int ScaleStep(int exponent2) { return (exponent2 * 19728) >> 16; }

// Doubles have power-of-two exponents from -1074 (the least subnormal) to 1023 (DBL_MAX).
constexpr int kLeastExponent2 = -1074;
constexpr int kGreatestExponent2 = 1023;
constexpr int kGreatestPower = -ScaleStep(kLeastExponent2);
static_assert(kGreatestPower == 324 && ScaleStep(kGreatestExponent2) == 307);

// 10^n for n in [0, 324], each rounded to 64 significant bits, ties to even; computed at
// compile time from the exact integer 10^n.
//
// Up to 10^27 every entry is exact (10^n = 5^n × 2^n and 5^27 < 2^64), so each scaling step
// of a value between about 1e-27 and 1e28, which covers every value an orbit produces, is a
// single rounded multiplication or division by the exact power. Beyond that the scaling step
// still makes one multiplication or division, by the power of ten correctly rounded to 64
// bits. That adds a second rounding of at most half a unit in the 64th bit (2^-64 relative)
// to the step's own; it can move a shown digit only for a value within a few 2^-64 of a
// rounding boundary of its 15 digits, and the text stays the same on every machine.
constexpr std::array<Extended, kGreatestPower + 1> MakePowersOfTen() {
    // 10^324 < 2^1077, so 34 limbs of 32 bits hold every power; the limbs are little-endian.
    constexpr int kLimbs = 34;
    std::array<std::uint32_t, kLimbs> limbs{};
    limbs[0] = 1;
    std::array<Extended, kGreatestPower + 1> powers{};
    for (int n = 0; n <= kGreatestPower; ++n) {
        int top = kLimbs - 1;
        while (limbs[top] == 0) {
            --top;
        }
        const int bit_length = top * 32 + (32 - std::countl_zero(limbs[top]));
        if (bit_length <= 64) {
            const std::uint64_t value = limbs[0] | (std::uint64_t{limbs[1]} << 32);
            const int shift = 64 - bit_length;
            powers[n] = {value << shift, -shift};
        } else {
            // Gather the top 64 bits, the next bit and whether any bit below it is set.
            auto bit = [&](int index) { return (limbs[index / 32] >> (index % 32)) & 1; };
            std::uint64_t kept = 0;
            for (int index = bit_length - 1; index >= bit_length - 64; --index) {
                kept = (kept << 1) | bit(index);
            }
            const int rest_bits = bit_length - 64;
            const bool round_bit = bit(rest_bits - 1) != 0;
            bool sticky = false;
            for (int index = rest_bits - 2; index >= 0 && !sticky; --index) {
                sticky = bit(index) != 0;
            }
            // Only the round bit and the sticky bit matter: represent the rest by a 2-bit
            // number with the same comparison against one half.
            const std::uint64_t rest = (round_bit ? 2U : 0U) | (sticky ? 1U : 0U);
            bool carried = false;
            kept = RoundHalfEven(kept, rest, 2, carried);
            powers[n] = {kept, rest_bits + (carried ? 1 : 0)};
        }
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
    }
    return powers;
}

constexpr std::array<Extended, kGreatestPower + 1> kPowersOfTen = MakePowersOfTen();

static_assert(kPowersOfTen[0].significand == kTopBit && kPowersOfTen[0].exponent == -63);
static_assert(kPowersOfTen[17].significand == std::uint64_t{100'000'000'000'000'000} << 7 &&
              kPowersOfTen[17].exponent == -7);
// 10^27 = 5^27 × 2^27 with 5^27 = 7450580596923828125 of 63 bits: exact.
static_assert(kPowersOfTen[27].significand == std::uint64_t{7450580596923828125} << 1 &&
              kPowersOfTen[27].exponent == 26);
// 10^28 = 5^28 × 2^28, 5^28 = 37252902984619140625 of 66 bits; the 2 dropped bits are 01,
// below one half, so it rounds down.
static_assert(kPowersOfTen[28].significand == std::uint64_t{9313225746154785156U} &&
              kPowersOfTen[28].exponent == 30);

// The extended value of a finite double's magnitude (exact: 53 bits fit in 64).
Extended Magnitude(std::uint64_t bits) {
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0) {
        if (fraction == 0) {
            return {};
        }
        // Subnormal: fraction × 2^-1074, normalised so its top bit is set.
        const int shift = std::countl_zero(fraction);
        return {fraction << shift, kLeastExponent2 - shift};
    }
    return {(fraction | (std::uint64_t{1} << 52)) << 11, biased - 1075 - 11};
}

constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// "00" to "99": digits are written two at a time, which halves the chain of dependent
// divisions that writing one at a time makes.
constexpr std::array<char, 200> MakeDigitPairs() {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}
constexpr std::array<char, 200> kDigitPairs = MakeDigitPairs();

void WritePair(char* out, std::uint32_t value) {  // value < 100
    out[0] = kDigitPairs[2 * value];
    out[1] = kDigitPairs[2 * value + 1];
}

// The 7 decimal digits of value < 10^7, leading zeros included.
void WriteSevenDigits(char* out, std::uint32_t value) {
    WritePair(out, value / 100'000);
    value %= 100'000;
    WritePair(out + 2, value / 1000);
    value %= 1000;
    WritePair(out + 4, value / 10);
    out[6] = static_cast<char>('0' + value % 10);
}

}  // namespace

RealTextChars RealText(double v) {
    RealTextChars text;
    // memcpy, not std::bit_cast, which the C++ library of Debian's emscripten does not have.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = (bits >> 63) != 0;

    if (((bits >> 52) & 0x7ff) == 0x7ff) {
        const bool nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
        const char* const word = nan ? "Nan" : negative ? "-Inf" : "+Inf";
        const std::size_t length = nan ? 3 : 4;
        text.fill(' ');
        for (std::size_t i = 0; i < length; ++i) {
            text[kRealTextLength - length + i] = word[i];
        }
        return text;
    }

    // Scale w into [1, 16): each step multiplies or divides by 10^|k|. The first step lands
    // in [0.98, 20.3): [1, 20) for an exact log10(2), widened by 2^(±1.5e-5 × |E|), |E| <=
    // 1074, because 19728 / 2^16 falls short of it. So at most one more step follows, by 10,
    // to [9.8, 10) or [1.6, 2.03). Values in [1, 16) take no step, and 0 stays 0.
    Extended w = Magnitude(bits);
    int exponent10 = 0;
    while (w.significand != 0) {
        const int k = ScaleStep(w.exponent + 63);
        if (k == 0) {
            break;
        }
        w = k < 0 ? Multiply(w, kPowersOfTen[-k]) : Divide(w, kPowersOfTen[k]);
        exponent10 += k;
    }

    // t = w × 10^17 rounded to 64 bits and then to an integer, ties to even. w < 16 gives
    // t < 1.6e18 < 2^61, so t's exponent is at most -3; w >= 1 gives t >= 1e17 > 2^56, so it
    // is at least -7 and no significant bit of the integer is lost.
    std::uint64_t t = 0;
    if (w.significand != 0) {
        const Extended scaled = Multiply(w, kPowersOfTen[17]);
        const int fraction_bits = -scaled.exponent;
        assert(fraction_bits >= 3 && fraction_bits <= 7);
        bool carried = false;
        t = RoundHalfEven(scaled.significand >> fraction_bits,
                          scaled.significand & ((std::uint64_t{1} << fraction_bits) - 1),
                          fraction_bits, carried);
        // No carry is possible: the kept part is below 2^61.
        assert(!carried);
    }

    // t is the lead digit followed by the 18 digits d1 … d18. Rounding on d16 adds one unit
    // of d15 (1000), carrying as far as it goes, into the lead digit included. Then a lead
    // digit of 0 shows d1 … d15; a lead digit of 1 (t >= 10^18) shows it and d1 … d14, one
    // decade higher, and d15 is dropped without rounding.
    if ((t / 100) % 10 >= 5) {
        t += 1000;
    }
    std::uint64_t shown;
    if (t >= kTenTo18) {
        shown = t / 10'000;
        ++exponent10;
    } else {
        shown = t / 1000;
    }
    assert(shown < 1'000'000'000'000'000);

    // The lead digit, then the 14 after the point as two halves of 7.
    constexpr std::uint64_t kTenTo7 = 10'000'000, kTenTo14 = kTenTo7 * kTenTo7;
    const std::uint64_t decimals = shown % kTenTo14;
    text[0] = negative ? '-' : ' ';
    text[1] = static_cast<char>('0' + shown / kTenTo14);
    text[2] = '.';
    WriteSevenDigits(&text[3], static_cast<std::uint32_t>(decimals / kTenTo7));
    WriteSevenDigits(&text[10], static_cast<std::uint32_t>(decimals % kTenTo7));
    text[17] = 'E';
    text[18] = exponent10 < 0 ? '-' : '+';
    // |exponent10| <= 324: the least subnormal is about 4.9e-324, DBL_MAX about 1.8e308.
    const auto magnitude10 = static_cast<std::uint32_t>(exponent10 < 0 ? -exponent10 : exponent10);
    WritePair(&text[19], magnitude10 / 100);
    WritePair(&text[21], magnitude10 % 100);
    return text;
}

}  // namespace orbits
