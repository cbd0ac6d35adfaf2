#pragma once

// Which pixels a line paints, and painting them.

#include <cstdint>
#include <cstdlib>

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

    static LineWalk Between(Point from, Point to) {
        // Differences of ints need 33 bits.
        const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
        const bool x_major = std::abs(dx) >= std::abs(dy);
        const std::int64_t major_distance = x_major ? dx : dy;
        const std::int64_t minor_distance = x_major ? dy : dx;
        return {from,
                x_major,
                major_distance < 0 ? -1 : 1,
                minor_distance < 0 ? -1 : 1,
                std::abs(major_distance),
                std::abs(minor_distance)};
    }

    std::int64_t major_start() const { return x_major ? from.x : from.y; }
    std::int64_t minor_start() const { return x_major ? from.y : from.x; }
};

// Paints the pixels of the walk from `from` to `to` that lie inside the bitmap in `color`, and
// returns how many that is.
std::int64_t PaintLine(Bitmap& bitmap, Point from, Point to, Color color);

}  // namespace orbits
