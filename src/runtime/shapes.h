#pragma once

// The shapes a canvas paints, as plain values, and the one place where each kind is painted.

#include <cstdint>
#include <type_traits>
#include <variant>

#include "bitmap.h"
#include "ellipse_rows.h"
#include "geometry.h"
#include "line_walk.h"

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

template <typename Kind, typename Variant>
struct IsAlternativeOf : std::false_type {};
template <typename Kind, typename... Kinds>
struct IsAlternativeOf<Kind, std::variant<Kinds...>>
    : std::bool_constant<(std::is_same_v<Kind, Kinds> || ...)> {};

// One of the kinds of shape above.
template <typename Kind>
concept ShapeKind = IsAlternativeOf<Kind, Shape>::value;

// Paints shapes on bitmaps. Keep one for many shapes rather than make one for each. Each Paint
// paints the part of its shape inside the bitmap and returns about how many pixels it covered.
class ShapePainter {
public:
    std::int64_t Paint(Bitmap& bitmap, const LineShape& line, const Pens& pens) {
        return PaintLine(bitmap, line.from, line.to, pens.line);
    }
    std::int64_t Paint(Bitmap& bitmap, const EllipseShape& ellipse, const Pens& pens) {
        return ellipses_.Paint(bitmap, ellipse.box, pens.line, pens.fill);
    }
    std::int64_t Paint(Bitmap& bitmap, const RectShape& rect, const Pens& pens);

    // Whichever kind `shape` holds; a kind without a Paint above does not compile.
    std::int64_t PaintAny(Bitmap& bitmap, const Shape& shape, const Pens& pens) {
        return std::visit([&](const auto& kind) { return Paint(bitmap, kind, pens); }, shape);
    }

private:
    EllipsePainter ellipses_;
};

}  // namespace orbits
