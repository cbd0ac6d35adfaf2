/*
 * Hands each shape to the surface with the current pens; the pen position links MoveTo and
 * successive LineTo calls.
 */
#include "canvas.h"

namespace orbits {

void Canvas::FillRect(Rect rect) { surface_.Paint(RectShape{rect}, pens()); }

void Canvas::MoveTo(Point to) { pen_position_ = to; }

void Canvas::LineTo(Point to) {
    const Point from = pen_position_;
    pen_position_ = to;
    surface_.Paint(LineShape{from, to}, pens());
}

void Canvas::Ellipse(Rect box) { surface_.Paint(EllipseShape{box}, pens()); }

}  // namespace orbits
