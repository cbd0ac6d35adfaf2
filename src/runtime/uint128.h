#pragma once
// Unsigned 128-bit integers for the exact products and quotients of 64-bit values that the
// number text and the clipping of lines and ellipses rely on. 64-bit targets have them built
// in; 32-bit ones (i386, armhf) do not, and there the same arithmetic is done on two 64-bit
// halves. Both wrap modulo 2^128 and divide exactly as the built-in type does, so every
// result, and with it every text and pixel, is the same on both.

#include <cassert>
#include <cstdint>

namespace orbits {

class PortableUInt128 {
public:
    constexpr PortableUInt128() = default;
    // Implicit, as the built-in type converts from narrower ones.
    constexpr PortableUInt128(std::uint64_t low) : low_(low) {}  // NOLINT
    constexpr PortableUInt128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    // The low 64 bits, as a conversion of the built-in type gives.
    explicit constexpr operator std::uint64_t() const { return low_; }
    explicit constexpr operator std::int64_t() const { return static_cast<std::int64_t>(low_); }

    constexpr std::uint64_t high() const { return high_; }
    constexpr std::uint64_t low() const { return low_; }

    friend constexpr PortableUInt128 operator+(PortableUInt128 a, PortableUInt128 b) {
        const std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }
    friend constexpr PortableUInt128 operator-(PortableUInt128 a, PortableUInt128 b) {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }
    friend constexpr PortableUInt128 operator*(PortableUInt128 a, PortableUInt128 b) {
        PortableUInt128 product = Multiply64(a.low_, b.low_);
        product.high_ += a.high_ * b.low_ + a.low_ * b.high_;
        return product;
    }
    friend constexpr PortableUInt128 operator/(PortableUInt128 a, PortableUInt128 b) {
        PortableUInt128 quotient, remainder;
        DivideWithRemainder(a, b, quotient, remainder);
        return quotient;
    }
    friend constexpr PortableUInt128 operator%(PortableUInt128 a, PortableUInt128 b) {
        PortableUInt128 quotient, remainder;
        DivideWithRemainder(a, b, quotient, remainder);
        return remainder;
    }
    friend constexpr PortableUInt128 operator<<(PortableUInt128 a, int shift) {
        assert(shift >= 0 && shift < 128);
        if (shift == 0) return a;
        if (shift >= 64) return {a.low_ << (shift - 64), 0};
        return {(a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift};
    }
    friend constexpr PortableUInt128 operator>>(PortableUInt128 a, int shift) {
        assert(shift >= 0 && shift < 128);
        if (shift == 0) return a;
        if (shift >= 64) return {0, a.high_ >> (shift - 64)};
        return {a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift))};
    }
    friend constexpr PortableUInt128 operator&(PortableUInt128 a, PortableUInt128 b) {
        return {a.high_ & b.high_, a.low_ & b.low_};
    }
    friend constexpr PortableUInt128 operator|(PortableUInt128 a, PortableUInt128 b) {
        return {a.high_ | b.high_, a.low_ | b.low_};
    }
    friend constexpr bool operator==(PortableUInt128 a, PortableUInt128 b) {
        return a.high_ == b.high_ && a.low_ == b.low_;
    }
    friend constexpr bool operator<(PortableUInt128 a, PortableUInt128 b) {
        return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
    }
    friend constexpr bool operator>(PortableUInt128 a, PortableUInt128 b) { return b < a; }
    friend constexpr bool operator<=(PortableUInt128 a, PortableUInt128 b) { return !(b < a); }
    friend constexpr bool operator>=(PortableUInt128 a, PortableUInt128 b) { return !(a < b); }

private:
    // The full product of two 64-bit values, from four products of 32-bit halves.
    static constexpr PortableUInt128 Multiply64(std::uint64_t a, std::uint64_t b) {
        constexpr std::uint64_t kHalf = 0xffff'ffff;
        const std::uint64_t p00 = (a & kHalf) * (b & kHalf), p01 = (a & kHalf) * (b >> 32);
        const std::uint64_t p10 = (a >> 32) * (b & kHalf), p11 = (a >> 32) * (b >> 32);
        const std::uint64_t middle = (p00 >> 32) + (p01 & kHalf) + (p10 & kHalf);  // < 3 * 2^32
        return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (p00 & kHalf) | (middle << 32)};
    }

    // Long division, one bit at a time: slow, but only 32-bit builds use it. Before bit `bit`
    // is brought down, the remainder is at most a >> (bit + 1) < 2^127, so its shift never
    // loses a bit.
    static constexpr void DivideWithRemainder(PortableUInt128 a, PortableUInt128 b,
                                              PortableUInt128& quotient,
                                              PortableUInt128& remainder) {
        assert(b.high_ != 0 || b.low_ != 0);
        quotient = {};
        remainder = {};
        for (int bit = 127; bit >= 0; --bit) {
            remainder = (remainder << 1) | ((a >> bit) & PortableUInt128{1});
            if (remainder >= b) {
                remainder = remainder - b;
                quotient = quotient | (PortableUInt128{1} << bit);
            }
        }
    }

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 UInt128;
#else
using UInt128 = PortableUInt128;
#endif

}  // namespace orbits
