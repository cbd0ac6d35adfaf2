#include "line_walk.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "clipping.h"
#include "uint128.h"

namespace orbits {

namespace {

// The minor offset of step k in closed form:
//     m(k) = floor((2 k rise + steps - 1) / (2 steps)),   0 <= m(k) <= rise <= steps,
// the nearest integer to k rise / steps, halves rounded down (towards the start). Returned
// as quotient and remainder, the state the walk advances step by step. The numerator needs
// up to 66 bits.
struct MinorDivision {
    std::int64_t quotient, remainder;
};
MinorDivision DivideMinor(const LineWalk& walk, std::int64_t k) {
    if (k == 0) return {0, walk.steps - 1};
    const UInt128 numerator =
        UInt128{2} * static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(walk.rise) +
        static_cast<std::uint64_t>(walk.steps - 1);
    const UInt128 twice_steps = static_cast<std::uint64_t>(2 * walk.steps);
    return {static_cast<std::int64_t>(numerator / twice_steps),
            static_cast<std::int64_t>(numerator % twice_steps)};
}

}  // namespace

// Only the steps that ClipLine finds inside are walked, so a line costs at most the bitmap's
// extent whatever its ends. m(k) is kept as quotient and remainder and advanced one step at a
// time: adding 2 rise <= 2 steps to the remainder carries at most once. Every step of the range
// lies inside, so the walk moves a byte index by whole pixels and rows without checking each.
std::int64_t PaintLine(Bitmap& bitmap, Point from, Point to, Color color) {
    const IndexRange inside = ClipLine(from, to, bitmap.size());
    if (inside.Empty()) return 0;
    const LineWalk walk = LineWalk::Between(from, to);
    const auto [offset, first_remainder] = DivideMinor(walk, inside.begin);

    const std::int64_t row_bytes = 3 * std::int64_t{bitmap.width()};
    const std::int64_t major_bytes = walk.major_sign * (walk.x_major ? 3 : row_bytes);
    const std::int64_t minor_bytes = walk.minor_sign * (walk.x_major ? row_bytes : 3);
    const std::int64_t first_major = walk.major_start() + walk.major_sign * inside.begin;
    const std::int64_t first_minor = walk.minor_start() + walk.minor_sign * offset;
    assert(walk.x_major
               ? bitmap.Contains(static_cast<int>(first_major), static_cast<int>(first_minor))
               : bitmap.Contains(static_cast<int>(first_minor), static_cast<int>(first_major)));
    std::int64_t index = walk.x_major ? first_minor * row_bytes + 3 * first_major
                                      : first_major * row_bytes + 3 * first_minor;
    // Locals, not members of `walk` or `bitmap`: a byte stored may alias them, and they would
    // be reloaded on every step.
    std::uint8_t* const pixels = bitmap.rgb();
    [[maybe_unused]] const std::int64_t byte_count = row_bytes * bitmap.height();
    std::int64_t remainder = first_remainder;
    // Without a branch on the minor step: on a steep chart segment it comes at irregular
    // intervals, and mispredicting it cost more than the rest of the step.
    const std::int64_t twice_rise = 2 * walk.rise, twice_steps = 2 * walk.steps;
    const std::uint8_t rgb[3] = {color.red, color.green, color.blue};
    for (std::int64_t k = inside.begin; k < inside.end; ++k) {
        assert(index >= 0 && index + 3 <= byte_count);
        std::memcpy(pixels + index, rgb, 3);
        remainder += twice_rise;
        const bool carry = remainder >= twice_steps;
        remainder -= carry ? twice_steps : 0;
        index += major_bytes + (carry ? minor_bytes : 0);
    }
    return inside.end - inside.begin;
}

}  // namespace orbits
