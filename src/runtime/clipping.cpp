#include "clipping.h"

#include <cstdlib>

#include "line_walk.h"
#include "uint128.h"

namespace orbits {

namespace {

bool Contains(Size size, Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

// The first step k of the walk with m(k) >= offset, capped at `steps` (past the last step).
// With m(k) = floor((2 k rise + steps - 1) / (2 steps)) (see line_walk.cpp),
//     m(k) >= M   <=>   2 k rise >= 2 steps M - steps + 1,
// whose right side is positive for M >= 1. The product needs up to 66 bits.
std::int64_t FirstStepReaching(const LineWalk& walk, std::int64_t offset) {
    if (offset <= 0) return 0;
    if (walk.rise == 0) return walk.steps;
    const UInt128 needed =
        UInt128{2} * static_cast<std::uint64_t>(walk.steps) * static_cast<std::uint64_t>(offset) -
        static_cast<std::uint64_t>(walk.steps - 1);
    const UInt128 divisor = static_cast<std::uint64_t>(2 * walk.rise);
    const UInt128 k = (needed + divisor - 1) / divisor;
    return k >= static_cast<std::uint64_t>(walk.steps) ? walk.steps : static_cast<std::int64_t>(k);
}

// The offsets along an axis, counted in the walk's direction from `start`, that stay inside
// [0, size). Against the axis, offset o stands at start - o, inside for start - size < o <= start.
IndexRange InsideOffsets(std::int64_t start, int sign, std::int64_t size) {
    return sign > 0 ? IndexRange{-start, size - start} : IndexRange{start - size + 1, start + 1};
}

// ClipLine for a line with an end outside the surface. The walk's major coordinate bounds k
// directly. Its minor offset m(k) never decreases, so the minor coordinate's bounds become
// bounds on k through FirstStepReaching, and the steps inside form one range. Kept out of line,
// so that ClipLine's test for a line inside sets up none of this.
[[gnu::noinline]] IndexRange ClipCrossingLine(Point from, Point to, Size size) {
    const LineWalk walk = LineWalk::Between(from, to);
    if (walk.steps == 0) return {};
    const std::int64_t major_size = walk.x_major ? size.width : size.height;
    const std::int64_t minor_size = walk.x_major ? size.height : size.width;
    const IndexRange major = InsideOffsets(walk.major_start(), walk.major_sign, major_size);
    const IndexRange minor = InsideOffsets(walk.minor_start(), walk.minor_sign, minor_size);
    const std::int64_t begin =
        std::max({std::int64_t{0}, major.begin, FirstStepReaching(walk, minor.begin)});
    const std::int64_t end = std::min({walk.steps, major.end, FirstStepReaching(walk, minor.end)});
    return begin < end ? IndexRange{begin, end} : IndexRange{};
}

}  // namespace

Rect ClipRect(Rect rect, Size size) {
    const Rect inside{std::max(rect.left, 0), std::max(rect.top, 0),
                      std::min(rect.right, size.width), std::min(rect.bottom, size.height)};
    return inside.Empty() ? Rect{} : inside;
}

// A line between two pixels of the surface (a chart's every segment) lies inside as a whole:
// it needs none of the wide arithmetic, and is told apart before any of it is set up.
IndexRange ClipLine(Point from, Point to, Size size) {
    if (Contains(size, from) && Contains(size, to)) {
        const std::int64_t steps =
            std::max(std::abs(std::int64_t{to.x} - from.x), std::abs(std::int64_t{to.y} - from.y));
        return steps == 0 ? IndexRange{} : IndexRange{0, steps};
    }
    return ClipCrossingLine(from, to, size);
}

}  // namespace orbits
