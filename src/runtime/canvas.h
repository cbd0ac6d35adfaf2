#pragma once

// A small raster canvas with the pixel conventions the picture relies on. Every operation
// clips at every edge of the bitmap, for any int coordinates at all.

#include <cstdint>
#include <optional>
#include <vector>

#include "bitmap.h"
#include "geometry.h"

namespace orbits {

// Draws on a bitmap it owns. The pen is black and 1 pixel wide; the brush colour and the pen
// position are state that persists from call to call.
class Canvas {
public:
    Canvas(int width, int height);  // all white

    const Bitmap& bitmap() const { return bitmap_; }
    Color brush_color() const { return brush_color_; }
    void set_brush_color(Color color) { brush_color_ = color; }
    Point pen_position() const { return pen_position_; }

    // Fills the half-open rectangle with the brush; nothing when right <= left or
    // bottom <= top. Filling the whole bitmap in the colour it was last filled with repaints
    // only what was drawn since, which for a picture of thin lines is a small part of it.
    void FillRect(Rect rect);

    // Moves the pen without drawing.
    void MoveTo(Point to);

    // Stops one pixel short of `to`, so the next segment of a polyline begins exactly where
    // this one ended. Keep the direction as given: swapping the ends moves the unpainted pixel.
    // The pen position becomes `to`.
    void LineTo(Point to);

    // The ellipse inscribed in the half-open box: a pixel belongs to it when its centre lies
    // inside or on the ellipse through the box's outer edges. Its pixels with a 4-neighbour
    // outside it form the 1-pixel black outline; the rest are filled with the brush. Clipping
    // never changes which pixels are outline. Leaves the pen position alone.
    void Ellipse(Rect box);

private:
    // What an ellipse looks like depends on the size of its box only: per row of the box, the
    // columns of its pixels relative to the box's left edge, kept for the last size drawn.
    struct EllipseRowShape {
        int left, inner_left, inner_right, right;  // closed ranges; empty when left > right
    };
    struct EllipseShape {
        int width = 0, height = 0;
        std::vector<EllipseRowShape> rows;
    };

    // A shape painted since the last fill of the whole bitmap; see FillRect.
    struct Mark {
        enum Kind { kLine, kEllipse, kRect } kind;
        Point from;
        Point to;  // for ellipses and rectangles: from and to are the box's corners
    };

    // Both return about how many pixels they painted.
    std::int64_t PaintLine(Point from, Point to, Color color);
    // The outline in `outline`, the rest in `fill`.
    std::int64_t PaintEllipse(Rect box, Color outline, Color fill);
    const EllipseShape& ShapeOf(int width, int height);
    // Keeps a mark of a shape of about `pixels` pixels, or gives up keeping marks when they
    // would cost more to repaint than a fill.
    void Remember(Mark mark, std::int64_t pixels);
    void ForgetMarks();

    Bitmap bitmap_;
    Color brush_color_ = kWhite;
    Point pen_position_{};
    EllipseShape shape_;
    // The colour of the last fill of the whole bitmap, while every pixel painted since is
    // covered by `marks_`; empty when that is not known.
    std::optional<Color> ground_;
    std::vector<Mark> marks_;
    std::int64_t marked_pixels_ = 0;
};

}  // namespace orbits
