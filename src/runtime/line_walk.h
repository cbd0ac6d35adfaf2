#pragma once

// Which pixels a line paints, and painting them.

#include <cstdint>

#include "bitmap.h"
#include "geometry.h"

namespace orbits {

// The walk of a line from `from` towards `to`. Along the major axis (the one with the larger
// distance, x on a tie) it takes `steps` unit steps k = 0 .. steps - 1 and paints one pixel
// per step, so `to` itself is never painted. The pixel's offset from `from` along the minor
// axis is k * rise / steps rounded to the nearest integer, halves towards the start; it never
// decreases from one step to the next.
struct LineWalk {
    Point from;
    bool x_major = true;
    int major_sign = 1, minor_sign = 1;  // the direction along each axis: +1 or -1
    std::int64_t steps = 0;              // |distance along the major axis|, below 2^32
    std::int64_t rise = 0;               // |distance along the minor axis|, at most steps

    static LineWalk Between(Point from, Point to);

    std::int64_t major_start() const { return x_major ? from.x : from.y; }
    std::int64_t minor_start() const { return x_major ? from.y : from.x; }
    // The minor offset of step k, 0 <= k <= steps (steps > 0); from 0 to rise.
    std::int64_t MinorOffset(std::int64_t k) const;
    // The pixel of step k, 0 <= k < steps.
    Point PixelAt(std::int64_t k) const;
};

// Paints the pixels of the walk from `from` to `to` that lie inside the bitmap in `color`, and
// returns how many that is.
std::int64_t PaintLine(Bitmap& bitmap, Point from, Point to, Color color);

}  // namespace orbits
