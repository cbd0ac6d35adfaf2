#pragma once

// Which part of a shape a surface shows, worked out apart from painting it. Exact for any int
// coordinates at all.

#include <algorithm>
#include <cstdint>

#include "geometry.h"

namespace orbits {

// A half-open range of indices: steps of a line walk, rows or columns. Empty when
// end <= begin; the functions below return every empty range as {0, 0}.
struct IndexRange {
    std::int64_t begin = 0, end = 0;
    bool Empty() const { return end <= begin; }
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

// The part of `rect` inside a surface of `size`; {} when they do not meet.
Rect ClipRect(Rect rect, Size size);

// The steps k of the walk from `from` to `to` (see LineWalk) whose pixels lie inside a
// surface of `size`. They always form one range.
IndexRange ClipLine(Point from, Point to, Size size);

// The rows of the ellipse inscribed in `box` that a surface of `size` can show: the box's rows
// inside the surface, or none when the box is empty or none of its columns is inside.
inline IndexRange ClipEllipseRows(Rect box, Size size) {
    if (box.Empty() || box.right <= 0 || box.left >= size.width) return {};
    const std::int64_t begin = std::max(box.top, 0);
    const std::int64_t end = std::min(box.bottom, size.height);
    return begin < end ? IndexRange{begin, end} : IndexRange{};
}

// The columns [left, right) that lie inside [0, width).
inline IndexRange ClipColumns(std::int64_t left, std::int64_t right, int width) {
    left = std::max<std::int64_t>(left, 0);
    right = std::min<std::int64_t>(right, width);
    return left < right ? IndexRange{left, right} : IndexRange{};
}

}  // namespace orbits
