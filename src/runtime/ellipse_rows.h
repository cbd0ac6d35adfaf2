#pragma once

// Which pixels an ellipse covers, row by row, and painting them.

#include <cstdint>
#include <limits>
#include <vector>

#include "bitmap.h"
#include "geometry.h"

namespace orbits {

// Half-open: right is the first column outside the run. Empty when right <= left.
struct Span {
    std::int64_t left, right;
    bool Empty() const { return right <= left; }
};
inline constexpr Span kNoSpan{std::numeric_limits<std::int64_t>::max(),
                              std::numeric_limits<std::int64_t>::min()};

// The pixels of row y whose centres lie inside or on the ellipse inscribed in the half-open
// `box` (the ellipse through the box's outer edges). They form one run; empty for every row
// outside the box.
Span EllipseRow(const Rect& box, std::int64_t y);

// Paints ellipses on bitmaps. Keep one for many ellipses rather than make one for each.
class EllipsePainter {
public:
    // Paints the pixels of the ellipse inscribed in `box` that lie inside the bitmap: those
    // with a 4-neighbour outside the ellipse in `outline`, the others in `fill`. A pixel's
    // colour does not depend on the bitmap's edges, so a clipped ellipse shows the part of the
    // whole one. Returns about how many pixels it covered: the box's rows inside the bitmap
    // times the box's width, at most the bitmap's.
    std::int64_t Paint(Bitmap& bitmap, Rect box, Color outline, Color fill);

private:
    // Per row of a box of one size: the columns of its pixels relative to the box's left edge,
    // as the half-open runs [left, right) and, inside it, the fill's [inner_left, inner_right).
    struct RowShape {
        int left, inner_left, inner_right, right;
    };
    struct ShapeOfSize {
        int width = 0, height = 0;
        std::vector<RowShape> rows;
    };
    const ShapeOfSize& ShapeOf(int width, int height);

    ShapeOfSize shape_;
};

}  // namespace orbits
