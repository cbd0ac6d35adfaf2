#pragma once

// A small raster canvas with the pixel conventions the picture relies on. Every operation
// clips at every edge of the bitmap, for any int coordinates at all.

#include "bitmap.h"
#include "geometry.h"
#include "marked_surface.h"

namespace orbits {

// Draws on a bitmap it owns. The pen is black and 1 pixel wide; the brush colour and the pen
// position are state that persists from call to call.
class Canvas {
public:
    Canvas(int width, int height) : surface_(width, height) {}  // all white

    const Bitmap& bitmap() const { return surface_.bitmap(); }
    Color brush_color() const { return brush_color_; }
    void set_brush_color(Color color) { brush_color_ = color; }
    Point pen_position() const { return pen_position_; }

    // Fills the half-open rectangle with the brush; nothing when right <= left or
    // bottom <= top.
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
    Pens pens() const { return {kBlack, brush_color_}; }

    MarkedSurface surface_;
    Color brush_color_ = kWhite;
    Point pen_position_{};
};

}  // namespace orbits
