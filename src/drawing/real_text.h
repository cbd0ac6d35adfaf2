#pragma once

// The number text of the trace: 15 significant digits in 23 characters.

#include <array>
#include <cstddef>
#include <cstdint>

#include "byte_order.h"

namespace orbits {

inline constexpr std::size_t kRealTextLength = 23;
using RealTextChars = std::array<char, kRealTextLength>;

// The 23-character text of `v` with 15 significant digits: sign column (blank or "-"),
// d.dddddddddddddd, "E", exponent sign and four exponent digits, e.g.
// " 5.00000000232831E-0001". Infinities and NaN are "+Inf", "-Inf" and "Nan", right-aligned.
// Computed with a 64-bit-significand extended arithmetic done in integers, so the text is
// the same on every compiler and CPU.
RealTextChars RealText(double v);

// The same text as three 8-byte words: bytes 0 to 7, 8 to 15 and 15 to 22 (the last overlapping
// the middle one by a byte), each with its first byte lowest. The trace keeps and copies texts
// this way, so that a text is never read back in other pieces than it was stored in: a wider
// read of bytes still on their way to memory would wait for them.
struct RealTextWords {
    // Not in the order of the text: a compiler would copy the first two words as one wider
    // piece, which would read back the two stores that made them as one.
    std::uint64_t head = 0, tail = 0, middle = 0;
};
RealTextWords RealTextAsWords(double v);

// Writes the text's 23 bytes at `out`.
inline void StoreRealText(char* out, const RealTextWords& words) {
    StoreWord(out, words.head);
    StoreWord(out + 8, words.middle);
    StoreWord(out + 15, words.tail);
}

}  // namespace orbits
