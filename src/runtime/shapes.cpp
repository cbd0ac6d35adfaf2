/*
 * Paints rectangles by clipping them to the bitmap, then filling what remains.
 */
#include "shapes.h"

#include "clipping.h"

namespace orbits {

std::int64_t ShapePainter::Paint(Bitmap& bitmap, const RectShape& rect, const Pens& pens) {
    const Rect inside = ClipRect(rect.area, bitmap.size());
    bitmap.Fill(inside, pens.fill);
    // Widened before multiplying, so the product is computed in 64 bits.
    return std::int64_t{inside.right - inside.left} * (inside.bottom - inside.top);
}

}  // namespace orbits
