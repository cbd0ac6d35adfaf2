#include "marked_surface.h"

namespace orbits {

// The record makes a clear cheap. A picture of thin lines covers a small part of the surface, so
// when every pixel painted since the last whole fill lies under a recorded shape, repainting
// those shapes in the ground colour clears the surface for a fraction of a fill's work.

MarkedSurface::MarkedSurface(int width, int height)
    : bitmap_(width, height, kWhite), ground_(kWhite) {}

void MarkedSurface::Clear(Color color) {
    if (ground_ == color) {
        for (const Shape& mark : marks_) painter_.PaintAny(bitmap_, mark, {color, color});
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
