#include "shapes.h"

#include "clipping.h"
#include "line_walk.h"

namespace orbits {

namespace {

template <typename... Painters>
struct Overloaded : Painters... {
    using Painters::operator()...;
};

}  // namespace

// A kind of shape added to Shape without a painter here does not compile.
std::int64_t ShapePainter::Paint(Bitmap& bitmap, const Shape& shape, Pens pens) {
    return std::visit(
        Overloaded{
            [&](const LineShape& line) { return PaintLine(bitmap, line.from, line.to, pens.line); },
            [&](const EllipseShape& ellipse) {
                return ellipses_.Paint(bitmap, ellipse.box, pens.line, pens.fill);
            },
            [&](const RectShape& rect) {
                const Rect inside = ClipRect(rect.area, bitmap.size());
                bitmap.Fill(inside, pens.fill);
                return std::int64_t{inside.right - inside.left} * (inside.bottom - inside.top);
            },
        },
        shape);
}

}  // namespace orbits
