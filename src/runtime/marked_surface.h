#pragma once

// A bitmap that is painted on only through shapes, each of which it records.

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "bitmap.h"
#include "geometry.h"
#include "shapes.h"

namespace orbits {

// A bitmap that changes only through Paint, which records every shape it paints: no other code
// can reach the bitmap to change it.
class MarkedSurface {
public:
    MarkedSurface(int width, int height);  // all white

    const Bitmap& bitmap() const { return bitmap_; }

    // Paints the part of `shape` inside the surface. A rectangle that covers the whole surface
    // leaves it all in `pens.fill`.
    template <ShapeKind Kind>
    void Paint(const Kind& shape, const Pens& pens);

private:
    bool Covers(const Rect& area) const {
        return area.left <= 0 && area.top <= 0 && area.right >= bitmap_.width() &&
               area.bottom >= bitmap_.height();
    }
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

// Every change to the bitmap after construction goes through here: a shape is painted and then
// remembered. Only a clear of the whole surface, which makes every mark moot, leaves none.
template <ShapeKind Kind>
void MarkedSurface::Paint(const Kind& shape, const Pens& pens) {
    if constexpr (std::is_same_v<Kind, RectShape>) {
        if (Covers(shape.area)) {
            Clear(pens.fill);
            return;
        }
    }
    Remember(shape, painter_.Paint(bitmap_, shape, pens));
}

}  // namespace orbits
