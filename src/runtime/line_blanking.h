#pragma once

// How a line rewritten in place on a terminal (a progress line) is blanked, shared by the
// program that erases its own line and the platforms that erase it from a signal handler.

#include <cstddef>

namespace orbits {

// Blanks the last `length` characters of the line, leaving the cursor where the line began:
// carriage return, `length` blanks, carriage return. Handed to `write(bytes, count)` in
// pieces, from a constant: it allocates nothing, so a signal handler may call it.
template <typename Write>
void WriteBlanking(std::size_t length, Write&& write) {
    static constexpr char kBlanks[] = "                                ";
    write("\r", std::size_t{1});
    while (length > 0) {
        const std::size_t count = length < sizeof kBlanks - 1 ? length : sizeof kBlanks - 1;
        write(kBlanks, count);
        length -= count;
    }
    write("\r", std::size_t{1});
}

}  // namespace orbits
