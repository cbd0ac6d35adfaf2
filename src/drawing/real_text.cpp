// RealText: the 23-character number text, computed in a 64-bit-significand extended
// arithmetic emulated with integers. The text depends on every rounding of that arithmetic
// (a correctly rounded decimal conversion differs on some values), so the arithmetic is done
// in software rather than with `long double`, whose width and behaviour vary by compiler,
// CPU and emulator.

#include "real_text.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "byte_order.h"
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

constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;

// The text is made as the three words of RealTextWords, each in a register, its digits
// computed side by side rather than one after another: the 8 decimal digits of n < 10^8 as
// characters, the first in the lowest byte. The two 4-digit halves of n go into 32-bit lanes,
// each is split into two 2-digit numbers in 16-bit lanes, and those into their digits in 8-bit
// lanes. Each lane's quotient by 100 or 10 is a multiplication and a shift, exact in its range:
// floor(y × 10486 / 2^20) = floor(y / 100) for y < 10^4 and floor(y × 103 / 2^10) =
// floor(y / 10) for y < 100, and no product reaches the next lane.
constexpr std::uint64_t EightDigits(std::uint32_t n) {
    std::uint64_t x = (n / 10'000) | (std::uint64_t{n % 10'000} << 32);
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000'007f'0000'007f;
    x = hundreds | ((x - hundreds * 100) << 16);
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000f'000f'000f'000f;
    x = tens | ((x - tens * 10) << 8);
    return x + 0x3030'3030'3030'3030;
}
static_assert(EightDigits(12'345'678) == 0x3837'3635'3433'3231);
static_assert(EightDigits(99'999'999) == 0x3939'3939'3939'3939 &&
              EightDigits(0) == 0x3030'3030'3030'3030);

// The four digits of every decimal exponent a double has, 0 to 324, as the low half of their
// eight-digit form.
constexpr std::array<std::uint32_t, kGreatestPower + 1> MakeExponentDigits() {
    std::array<std::uint32_t, kGreatestPower + 1> digits{};
    for (std::uint32_t magnitude = 0; magnitude <= kGreatestPower; ++magnitude) {
        digits[magnitude] = static_cast<std::uint32_t>(EightDigits(magnitude) >> 32);
    }
    return digits;
}
constexpr std::array<std::uint32_t, kGreatestPower + 1> kExponentDigits = MakeExponentDigits();

// 10^n for n in [0, 6], as integers: the scaling steps of SixteenthsText.
constexpr std::uint64_t kPowersOfTenIntegers[] = {1, 10, 100, 1000, 10'000, 100'000, 1'000'000};

// The text once the value is scaled: t is w × 10^17 rounded to an integer, where w in [1, 16)
// is the magnitude divided by 10^exponent10.
RealTextWords TextOfScaled(bool negative, std::uint64_t t, int exponent10) {
    // t is the lead digit followed by the 18 digits d1 … d18. Rounding on d16 adds one unit
    // of d15 (1000), carrying as far as it goes, into the lead digit included. Then a lead
    // digit of 0 shows d1 … d15; a lead digit of 1 (t >= 10^18) shows it and d1 … d14, one
    // decade higher, and d15 is dropped without rounding. Both come from t / 1000 plus the
    // rounding's unit, whose last digit is dropped in the second case.
    const std::uint64_t hundreds = t / 100;
    const std::uint64_t thousands = hundreds / 10;
    std::uint64_t shown = thousands + (hundreds - thousands * 10 >= 5 ? 1 : 0);
    if (shown >= kTenTo15) {
        shown /= 10;
        ++exponent10;
    }
    assert(shown < kTenTo15);

    // shown is the lead digit and d1 … d14: the lead digit and d1 … d6 in the upper half,
    // d7 … d14 in the lower, each made into eight digits ("0" and the seven in the upper).
    constexpr std::uint64_t kTenTo8 = 100'000'000;
    const auto upper = static_cast<std::uint32_t>(shown / kTenTo8);
    const std::uint64_t high = EightDigits(upper);
    const std::uint64_t low = EightDigits(static_cast<std::uint32_t>(shown - upper * kTenTo8));
    // Bytes 0 to 7: the sign column, the lead digit, the point and d1 … d5.
    const std::uint64_t head = ((high << 8) & 0xffff'ffff'ff00'0000) | (high & 0xff00) |
                               (std::uint64_t{'.'} << 16) | std::uint64_t(negative ? '-' : ' ');
    // Bytes 8 to 15: d6 … d13.
    const std::uint64_t middle = (high >> 56) | (low << 8);
    // Bytes 15 to 22: d13 again, d14, "E", the exponent's sign and its four digits.
    // |exponent10| <= 324: the least subnormal is about 4.9e-324, DBL_MAX about 1.8e308.
    const auto magnitude10 = static_cast<std::size_t>(exponent10 < 0 ? -exponent10 : exponent10);
    const std::uint64_t tail = (low >> 48) | (std::uint64_t{'E'} << 16) |
                               (std::uint64_t(exponent10 < 0 ? '-' : '+') << 24) |
                               (std::uint64_t{kExponentDigits[magnitude10]} << 32);
    RealTextWords words;
    words.head = head;
    words.middle = middle;
    words.tail = tail;
    return words;
}

// The text of m × 2^-16 for 1 <= m <= 2^16: the value of every shift-map step and of most
// steps of a doubling run, the bulk of what a trace shows. The steps below are those of the
// general path, whose arithmetic is exact for these values: each scaled w is m × 10^j / 2^16
// with m × 10^j < 2^17 × 10^6 < 2^37, and w × 10^17 = m × 10^j × 2 × 5^17 is an integer below
// 1.6e18 < 2^61. So both roundings to 64 bits and the rounding of t keep every bit, and plain
// integers give the same t and exponent without them.
RealTextWords SixteenthsText(std::uint32_t m) {
    std::uint64_t scaled = m;  // m × 10^j, w = scaled / 2^16
    int exponent10 = 0;
    for (;;) {
        const int k = ScaleStep(63 - std::countl_zero(scaled) - 16);
        if (k == 0) {
            break;
        }
        // A step up by 10^-k multiplies; a step down (only by 10, from [16, 20.3)) divides a
        // scaled that an earlier step up made a multiple of 10, so it stays exact too.
        if (k < 0) {
            scaled *= kPowersOfTenIntegers[-k];
        } else {
            assert(scaled % kPowersOfTenIntegers[k] == 0);
            scaled /= kPowersOfTenIntegers[k];
        }
        exponent10 += k;
    }
    constexpr std::uint64_t kTwiceFiveTo17 = 2 * 762'939'453'125;
    return TextOfScaled(false, scaled * kTwiceFiveTo17, exponent10);
}

// The words of a text made byte by byte.
RealTextWords WordsOf(const RealTextChars& text) {
    RealTextWords words;
    words.head = LoadWord(&text[0]);
    words.middle = LoadWord(&text[8]);
    words.tail = LoadWord(&text[15]);
    return words;
}

}  // namespace

RealTextWords RealTextAsWords(double v) {
    // Scaling by 2^16 is exact; the conversion is only trusted once the range is known.
    const double sixteenths = v * 65536.0;
    if (sixteenths >= 1.0 && sixteenths <= 65536.0) {
        const auto m = static_cast<std::uint32_t>(sixteenths);
        if (static_cast<double>(m) == sixteenths) return SixteenthsText(m);
    }

    // memcpy, not std::bit_cast, which the C++ library of Debian's emscripten does not have.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = (bits >> 63) != 0;

    if (((bits >> 52) & 0x7ff) == 0x7ff) {
        RealTextChars text;
        const bool nan = (bits & ((std::uint64_t{1} << 52) - 1)) != 0;
        const char* const word = nan ? "Nan" : negative ? "-Inf" : "+Inf";
        const std::size_t length = nan ? 3 : 4;
        text.fill(' ');
        for (std::size_t i = 0; i < length; ++i) {
            text[kRealTextLength - length + i] = word[i];
        }
        return WordsOf(text);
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
    return TextOfScaled(negative, t, exponent10);
}

RealTextChars RealText(double v) {
    RealTextChars text;
    StoreRealText(text.data(), RealTextAsWords(v));
    return text;
}

}  // namespace orbits
