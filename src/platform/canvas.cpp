// Placeholder: being written.
#include "canvas.h"

namespace orbits {

// The cast comes first so that the whole product is computed in size_t, not int; 4 by 2 pixels
// take 24 bytes.
Bitmap::Bitmap(int width, int height, Color fill)
    : width_(width), height_(height), rgb_(3 * static_cast<std::size_t>(width) * height) {
    for (std::size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = fill.red, rgb_[i + 1] = fill.green, rgb_[i + 2] = fill.blue;
    }
}
Color Bitmap::pixel(int x, int y) const {
    const std::uint8_t* p = row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}
void Bitmap::set_pixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The test above keeps negatives out of this unsigned arithmetic. Pixel (1, 2) at width 4
    // starts at byte 3 * (2 * 4 + 1) = 27.
    std::uint8_t* p = rgb_.data() + 3 * (static_cast<std::size_t>(y) * width_ + x);
    p[0] = color.red, p[1] = color.green, p[2] = color.blue;
}
Canvas::Canvas(int width, int height) : bitmap_(width, height, kWhite) {}
void Canvas::FillRect(Rect) {}
void Canvas::MoveTo(Point to) { pen_position_ = to; }
void Canvas::LineTo(Point to) { pen_position_ = to; }
void Canvas::Ellipse(Rect) {}
Canvas& TImage::canvas() {
    // Only the first call reads the size, so a later SetBounds leaves the surface and its pixels
    // alone.
    if (!surface_) surface_.emplace(width_, height_);
    return *surface_;
}

}  // namespace orbits
