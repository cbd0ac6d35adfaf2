#pragma once

// Two slow, plainly written references for RealText. Both follow the number-text steps one by
// one (scale by powers of ten, w × 10^17 to an integer, round on the 16th digit, keep 15
// digits or, from [10, 16), the lead digit and 14), but each does the 64-bit-significand
// arithmetic its own way, neither of them the program's:
//
//   ExactReferenceText  every rounding worked out on exact big integers: any machine, any double;
//   X87ReferenceText    the x87 extended type itself, where `long double` is that type
//                       (x86-64 and i386 Linux, whose default precision is the full 64 bits).
//
// Powers of ten up to 10^27 are exact in 64 bits (5^27 < 2^64). Above that both use the power
// rounded to nearest (ties to even) to 64 bits, the rule the program follows there. Infinities
// and NaN give the fixed words.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "real_text.h"

namespace orbits::testing {

namespace reference_detail {

// ⌊numerator / denominator⌋ for a positive denominator, with plain division and a fix-up,
// rather than the program's arithmetic shift.
inline int FloorDivide(int numerator, int denominator) {
    int quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return quotient;
}

// k of one scaling step for a w of binary exponent `exponent2` (w = m × 2^exponent2, 1 <= m < 2).
inline int ScaleStep(int exponent2) { return FloorDivide(exponent2 * 19728, 65536); }

constexpr int kGreatestPower = 324;  // 10^324 scales the least subnormal, 2^-1074

inline RealTextChars NonFiniteText(double v) {
    RealTextChars text;
    text.fill(' ');
    const char* word = std::isnan(v) ? "Nan" : v < 0 ? "-Inf" : "+Inf";
    std::size_t length = 0;
    while (word[length] != '\0') ++length;
    for (std::size_t i = 0; i < length; ++i) text[kRealTextLength - length + i] = word[i];
    return text;
}

// Steps 4 to 6 on the integer t (w × 10^17 rounded) and the decimal exponent so far, digit by
// digit in an array, with the carry walking left as on paper.
inline RealTextChars TextFromScaledInteger(bool negative, std::uint64_t t, int exponent10) {
    int lead = 0;
    if (t >= 1'000'000'000'000'000'000ULL) {
        lead = 1;
        t -= 1'000'000'000'000'000'000ULL;
    }
    int d[19];  // d[1] … d[18]
    for (int i = 18; i >= 1; --i) {
        d[i] = static_cast<int>(t % 10);
        t /= 10;
    }
    if (d[16] >= 5) {
        int i = 15;
        while (true) {
            if (i == 0) {
                ++lead;
                break;
            }
            if (++d[i] < 10) break;
            d[i] = 0;
            --i;
        }
    }
    int shown[15];
    if (lead == 0) {
        for (int i = 0; i < 15; ++i) shown[i] = d[i + 1];
    } else {
        shown[0] = lead;
        for (int i = 1; i < 15; ++i) shown[i] = d[i];
        ++exponent10;
    }
    RealTextChars text;
    text[0] = negative ? '-' : ' ';
    text[1] = static_cast<char>('0' + shown[0]);
    text[2] = '.';
    for (int i = 1; i < 15; ++i) text[2 + i] = static_cast<char>('0' + shown[i]);
    text[17] = 'E';
    text[18] = exponent10 < 0 ? '-' : '+';
    int magnitude = exponent10 < 0 ? -exponent10 : exponent10;
    for (int i = 22; i >= 19; --i) {
        text[i] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return text;
}

// An unsigned integer of up to 40 × 32 bits, little-endian limbs; 10^324 needs 1077 bits.
class BigUnsigned {
public:
    static constexpr int kLimbs = 40;

    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t value) {
        limbs_[0] = static_cast<std::uint32_t>(value);
        limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    }

    int BitLength() const {
        for (int i = kLimbs - 1; i >= 0; --i) {
            if (limbs_[i] != 0) {
                int bits = 0;
                for (std::uint32_t limb = limbs_[i]; limb != 0; limb >>= 1) ++bits;
                return i * 32 + bits;
            }
        }
        return 0;
    }
    bool Bit(int index) const { return ((limbs_[index / 32] >> (index % 32)) & 1) != 0; }
    bool IsZero() const { return BitLength() == 0; }
    bool IsOne() const { return BitLength() == 1; }

    // The low 64 bits.
    std::uint64_t Low64() const { return limbs_[0] | (std::uint64_t{limbs_[1]} << 32); }

    BigUnsigned ShiftedLeft(int count) const {
        BigUnsigned result;
        const int limb_shift = count / 32;
        const int bit_shift = count % 32;
        for (int i = 0; i < kLimbs; ++i) {
            if (limbs_[i] == 0) continue;
            const std::uint64_t moved = std::uint64_t{limbs_[i]} << bit_shift;
            result.Put(i + limb_shift, static_cast<std::uint32_t>(moved));
            result.Put(i + limb_shift + 1, static_cast<std::uint32_t>(moved >> 32));
        }
        return result;
    }

    BigUnsigned Times(const BigUnsigned& other) const {
        BigUnsigned result;
        for (int i = 0; i < kLimbs; ++i) {
            if (limbs_[i] == 0) continue;
            std::uint64_t carry = 0;
            for (int j = 0; j < kLimbs; ++j) {
                if (i + j >= kLimbs) {
                    if (other.limbs_[j] != 0 || carry != 0) std::abort();
                    continue;
                }
                const std::uint64_t sum =
                    std::uint64_t{limbs_[i]} * other.limbs_[j] + result.limbs_[i + j] + carry;
                result.limbs_[i + j] = static_cast<std::uint32_t>(sum);
                carry = sum >> 32;
            }
            if (carry != 0) std::abort();
        }
        return result;
    }

    friend int Compare(const BigUnsigned& a, const BigUnsigned& b) {
        for (int i = kLimbs - 1; i >= 0; --i) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

    // *this -= other; other <= *this.
    void Subtract(const BigUnsigned& other) {
        std::int64_t borrow = 0;
        for (int i = 0; i < kLimbs; ++i) {
            std::int64_t difference = std::int64_t{limbs_[i]} - other.limbs_[i] - borrow;
            borrow = difference < 0 ? 1 : 0;
            if (difference < 0) difference += std::int64_t{1} << 32;
            limbs_[i] = static_cast<std::uint32_t>(difference);
        }
        if (borrow != 0) std::abort();
    }

private:
    // ORs `limb` into position `index`; a reference that overflows must stop, not pass.
    void Put(int index, std::uint32_t limb) {
        if (limb == 0) return;
        if (index >= kLimbs) std::abort();
        limbs_[index] |= limb;
    }

    std::uint32_t limbs_[kLimbs] = {};
};

// value = significand × 2^exponent; the significand has 64 bits (top bit set), or is 0.
struct Extended {
    std::uint64_t significand = 0;
    int exponent = 0;
};

// `value` (> 0) rounded to 64 significant bits, ties to even, read off its bits: the top 64,
// then the first bit below them (one half) and whether any later bit is set.
inline Extended RoundInteger(const BigUnsigned& value) {
    const int length = value.BitLength();
    const int dropped = length > 64 ? length - 64 : 0;
    std::uint64_t kept = 0;
    for (int bit = length - 1; bit >= dropped; --bit) kept = (kept << 1) | (value.Bit(bit) ? 1 : 0);
    int exponent = dropped;
    if (length < 64) {
        kept <<= 64 - length;
        exponent -= 64 - length;
    }
    if (dropped > 0 && value.Bit(dropped - 1)) {
        bool below_half_set = false;
        for (int bit = dropped - 2; bit >= 0 && !below_half_set; --bit) {
            below_half_set = value.Bit(bit);
        }
        if (below_half_set || (kept & 1) != 0) {
            ++kept;
            if (kept == 0) return {std::uint64_t{1} << 63, exponent + 1};
        }
    }
    return {kept, exponent};
}

// numerator / denominator (both > 0) rounded to 64 significant bits, ties to even, by schoolbook
// binary long division: q = ⌊numerator × 2^s / denominator⌋ with s chosen so q has 64 bits,
// and the remainder against half the divisor decides the last bit.
inline Extended RoundQuotient(const BigUnsigned& numerator, const BigUnsigned& denominator) {
    if (denominator.IsOne()) return RoundInteger(numerator);
    int shift = 64 - (numerator.BitLength() - denominator.BitLength());
    while (true) {
        BigUnsigned remainder = shift >= 0 ? numerator.ShiftedLeft(shift) : numerator;
        const BigUnsigned divisor = shift >= 0 ? denominator : denominator.ShiftedLeft(-shift);
        // The quotient has at most 65 bits: take one bit at a time from the top.
        std::uint64_t quotient = 0;
        bool quotient_too_long = false;
        for (int bit = 64; bit >= 0; --bit) {
            const BigUnsigned part = divisor.ShiftedLeft(bit);
            if (Compare(remainder, part) >= 0) {
                remainder.Subtract(part);
                if (bit == 64) {
                    quotient_too_long = true;
                } else {
                    quotient |= std::uint64_t{1} << bit;
                }
            }
        }
        if (quotient_too_long) {
            --shift;
            continue;
        }
        if ((quotient >> 63) == 0) {
            ++shift;
            continue;
        }
        const int against_half = Compare(remainder.ShiftedLeft(1), divisor);
        if (against_half > 0 || (against_half == 0 && (quotient & 1) != 0)) {
            ++quotient;
            if (quotient == 0) return {std::uint64_t{1} << 63, 1 - shift};
        }
        return {quotient, -shift};
    }
}

inline BigUnsigned ExactPowerOfTen(int n) {
    BigUnsigned power(1);
    const BigUnsigned ten(10);
    for (int i = 0; i < n; ++i) power = power.Times(ten);
    return power;
}

inline const Extended& PowerOfTen(int n) {
    static const auto* const powers = [] {
        auto* table = new Extended[kGreatestPower + 1];
        for (int i = 0; i <= kGreatestPower; ++i) {
            table[i] = RoundQuotient(ExactPowerOfTen(i), BigUnsigned(1));
        }
        return table;
    }();
    return powers[n];
}

// a × b or a ÷ b, both non-zero, rounded to 64 bits: the exact product or quotient of the
// significands is rounded, the powers of two ride along.
inline Extended Multiply(Extended a, Extended b) {
    const Extended rounded =
        RoundQuotient(BigUnsigned(a.significand).Times(BigUnsigned(b.significand)), BigUnsigned(1));
    return {rounded.significand, rounded.exponent + a.exponent + b.exponent};
}
inline Extended Divide(Extended a, Extended b) {
    const Extended rounded = RoundQuotient(BigUnsigned(a.significand), BigUnsigned(b.significand));
    return {rounded.significand, rounded.exponent + a.exponent - b.exponent};
}

}  // namespace reference_detail

// The text of `v` with the arithmetic done on exact big integers.
inline RealTextChars ExactReferenceText(double v) {
    using namespace reference_detail;
    if (!std::isfinite(v)) return NonFiniteText(v);
    // frexp gives |v| = m × 2^e with m in [0.5, 1); m × 2^64 is an integer of at most 53
    // significant bits, so this is exact, subnormals included.
    int frexp_exponent = 0;
    const double m = std::frexp(std::fabs(v), &frexp_exponent);
    Extended w{static_cast<std::uint64_t>(std::ldexp(m, 64)), frexp_exponent - 64};
    int exponent10 = 0;
    while (w.significand != 0) {
        const int k = ScaleStep(w.exponent + 63);
        if (k == 0) break;
        w = k < 0 ? Multiply(w, PowerOfTen(-k)) : Divide(w, PowerOfTen(k));
        exponent10 += k;
    }
    std::uint64_t t = 0;
    if (w.significand != 0) {
        const Extended product = Multiply(w, PowerOfTen(17));
        // product < 16 × 10^17 < 2^61 and >= 10^17 > 2^56: the binary point is inside the
        // significand. Round it to an integer, ties to even.
        const int fraction_bits = -product.exponent;
        if (fraction_bits <= 0 || fraction_bits >= 64) std::abort();
        const std::uint64_t whole = product.significand >> fraction_bits;
        const std::uint64_t fraction = product.significand - (whole << fraction_bits);
        const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
        t = whole + ((fraction > half || (fraction == half && whole % 2 == 1)) ? 1 : 0);
    }
    return TextFromScaledInteger(std::signbit(v), t, exponent10);
}

#if LDBL_MANT_DIG == 64

inline constexpr bool kHaveX87Reference = true;

// The text of `v` computed in the x87 extended type, the same steps in `long double`.
inline RealTextChars X87ReferenceText(double v) {
    using namespace reference_detail;
    if (!std::isfinite(v)) return NonFiniteText(v);
    static const auto* const powers = [] {
        auto* table = new long double[kGreatestPower + 1];
        table[0] = 1;
        // Exact by repeated multiplication up to 10^27; above, the C library's conversion of
        // "1eN", which rounds to nearest even.
        for (int n = 1; n <= kGreatestPower; ++n) {
            char decimal[16];
            std::snprintf(decimal, sizeof decimal, "1e%d", n);
            table[n] = n <= 27 ? table[n - 1] * 10 : std::strtold(decimal, nullptr);
        }
        return table;
    }();
    long double w = std::fabs(static_cast<long double>(v));
    int exponent10 = 0;
    while (w != 0) {
        const int k = ScaleStep(std::ilogb(w));
        if (k == 0) break;
        w = k < 0 ? w * powers[-k] : w / powers[k];
        exponent10 += k;
    }
    const long double product = w * powers[17];
    const auto t = static_cast<std::uint64_t>(std::rint(product));
    return TextFromScaledInteger(std::signbit(v), t, exponent10);
}

#else

inline constexpr bool kHaveX87Reference = false;

#endif

}  // namespace orbits::testing
