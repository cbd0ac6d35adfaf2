#include "main_icon.h"

#include <iterator>

#include "canvas.h"

namespace orbits {

Bitmap MainIcon() {
    // A small orbit chart in the picture's own style: a black polyline with red discs.
    constexpr int kSize = 32;
    Canvas canvas(kSize, kSize);
    canvas.set_brush_color(kRed);
    const Point points[] = {{3, 24}, {10, 7}, {16, 21}, {22, 5}, {28, 15}};
    canvas.MoveTo(points[0]);
    for (std::size_t i = 0; i < std::size(points); ++i) {
        if (i > 0) canvas.LineTo(points[i]);
        canvas.Ellipse({points[i].x - 3, points[i].y - 3, points[i].x + 3, points[i].y + 3});
    }
    return canvas.bitmap();
}

}  // namespace orbits
