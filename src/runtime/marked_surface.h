#pragma once

// A bitmap that is painted on only through shapes, each of which it records.

#include <cstdint>
#include <optional>
#include <vector>

#include "bitmap.h"
#include "geometry.h"
#include "shapes.h"

namespace orbits {

// Owns a bitmap and paints on it only through Paint, which records every shape it paints
// (no other code can reach the bitmap to change it), so that painting the whole surface in the
// colour it was last cleared to can repaint just the shapes painted since.
class MarkedSurface {
public:
    MarkedSurface(int width, int height);  // all white

    const Bitmap& bitmap() const { return bitmap_; }

    // Paints the part of `shape` inside the surface. A rectangle that covers the whole surface
    // leaves it all in `pens.fill`.
    void Paint(const Shape& shape, Pens pens);

private:
    void Clear(Color color);
    // Keeps a mark of a shape of about `pixels` pixels, or gives up keeping marks when they
    // would cost more to repaint than a fill.
    void Remember(const Shape& shape, std::int64_t pixels);
    void ForgetMarks();

    Bitmap bitmap_;
    ShapePainter painter_;
    // The colour of the last fill of the whole surface, while every pixel painted since is
    // covered by `marks_`; empty when that is not known.
    std::optional<Color> ground_;
    std::vector<Shape> marks_;
    std::int64_t marked_pixels_ = 0;
};

}  // namespace orbits
