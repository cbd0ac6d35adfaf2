#pragma once

// Words of 8 bytes stored and read with their lowest byte first, whatever the machine's own
// order: the trace keeps its number texts as such words.

#include <bit>
#include <cstdint>
#include <cstring>

namespace orbits {

// `word` with its bytes in the opposite order, for big-endian machines.
constexpr std::uint64_t ByteSwapped(std::uint64_t word) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xff) << (8 * (7 - i));
    return swapped;
}

// `word` stored at `out` with its lowest byte first, and read back.
inline void StoreWord(char* out, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) word = ByteSwapped(word);
    std::memcpy(out, &word, sizeof word);
}
inline std::uint64_t LoadWord(const char* in) {
    std::uint64_t word;
    std::memcpy(&word, in, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = ByteSwapped(word);
    return word;
}

}  // namespace orbits
