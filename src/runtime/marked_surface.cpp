#include "marked_surface.h"

#include <variant>

namespace orbits {

MarkedSurface::MarkedSurface(int width, int height)
    : bitmap_(width, height, kWhite), ground_(kWhite) {}

// Every change to the bitmap after construction goes through here: a shape is painted and then
// remembered, and only a clear of the whole surface, which makes every mark moot, paints
// without leaving one.
void MarkedSurface::Paint(const Shape& shape, Pens pens) {
    if (const auto* rect = std::get_if<RectShape>(&shape)) {
        const Rect area = rect->area;
        if (area.left <= 0 && area.top <= 0 && area.right >= bitmap_.width() &&
            area.bottom >= bitmap_.height()) {
            Clear(pens.fill);
            return;
        }
    }
    Remember(shape, painter_.Paint(bitmap_, shape, pens));
}

// When the surface was last cleared to `color` and every pixel painted since lies under a mark,
// repainting the marks in `color` clears it: for a picture of thin lines that is a small part
// of a whole fill's work.
void MarkedSurface::Clear(Color color) {
    if (ground_ == color) {
        for (const Shape& mark : marks_) painter_.Paint(bitmap_, mark, {color, color});
    } else {
        bitmap_.Fill({0, 0, bitmap_.width(), bitmap_.height()}, color);
        ground_ = color;
    }
    ForgetMarks();
}

// Repainting a line costs more per pixel than a fill, which writes whole rows at memory
// speed; past an eighth of the surface the fill is the cheaper way back to one colour.
void MarkedSurface::Remember(const Shape& shape, std::int64_t pixels) {
    if (!ground_ || pixels == 0) return;
    constexpr std::size_t kMaxMarks = 4096;
    const std::int64_t budget = std::int64_t{bitmap_.width()} * bitmap_.height() / 8;
    if (marks_.size() >= kMaxMarks || marked_pixels_ + pixels > budget) {
        ground_.reset();
        ForgetMarks();
        return;
    }
    marks_.push_back(shape);
    marked_pixels_ += pixels;
}

void MarkedSurface::ForgetMarks() {
    marks_.clear();  // keeps its capacity: keys after the first allocate nothing
    marked_pixels_ = 0;
}

}  // namespace orbits
