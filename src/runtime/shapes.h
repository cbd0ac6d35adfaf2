#pragma once

// The shapes a canvas paints, as plain values, and the one place where each kind is painted.

#include <cstdint>
#include <variant>

#include "bitmap.h"
#include "ellipse_rows.h"
#include "geometry.h"

namespace orbits {

// The colours a shape is painted in: lines and outlines in `line`, areas in `fill`.
struct Pens {
    Color line, fill;
};

// The walk from `from` towards `to` (see LineWalk), in the line colour.
struct LineShape {
    Point from, to;
};

// The ellipse inscribed in the half-open box: its outline in the line colour, the rest in the
// fill colour (see EllipsePainter).
struct EllipseShape {
    Rect box;
};

// The half-open rectangle, in the fill colour.
struct RectShape {
    Rect area;
};

using Shape = std::variant<LineShape, EllipseShape, RectShape>;

// Paints shapes on bitmaps; meant to live as long as what it paints on (see EllipsePainter).
class ShapePainter {
public:
    // Paints the part of `shape` inside the bitmap and returns about how many pixels it covered.
    std::int64_t Paint(Bitmap& bitmap, const Shape& shape, Pens pens);

private:
    EllipsePainter ellipses_;
};

}  // namespace orbits
