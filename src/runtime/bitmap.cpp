/*
 * Keeps pixels in one packed RGB buffer, where pixel (x, y) starts at byte 3 * (y * width + x).
 * Reading a pixel demands a position inside, while the painting calls clip first and then write
 * without further checks. Filling a rectangle paints its top row and copies that row downwards.
 */
#include "bitmap.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "clipping.h"

namespace orbits {

Bitmap::Bitmap(int width, int height, Color fill)
    : width_(width), height_(height), rgb_(3 * static_cast<std::size_t>(width) * height) {
    assert(width >= 0 && height >= 0);
    Fill({0, 0, width, height}, fill);
}

Color Bitmap::pixel(int x, int y) const {
    assert(Contains(x, y));
    const std::uint8_t* p = row(y) + 3 * static_cast<std::size_t>(x);
    return {p[0], p[1], p[2]};
}

void Bitmap::set_pixel(int x, int y, Color color) {
    if (!Contains(x, y)) return;
    std::uint8_t* p = rgb_.data() + 3 * (static_cast<std::size_t>(y) * width_ + x);
    p[0] = color.red, p[1] = color.green, p[2] = color.blue;
}

void Bitmap::FillRow(int y, int left, int right, Color color) {
    if (y < 0 || y >= height_) return;
    // Clipping comes before the pointer is formed, so that a negative left or a right past the
    // edge cannot spill into a neighbouring row.
    left = std::max(left, 0);
    right = std::min(right, width_);
    if (left >= right) return;
    std::uint8_t* p = rgb_.data() + 3 * (static_cast<std::size_t>(y) * width_ + left);
    for (int x = left; x < right; ++x, p += 3) {
        p[0] = color.red, p[1] = color.green, p[2] = color.blue;
    }
}

void Bitmap::Fill(Rect area, Color color) {
    const Rect inside = ClipRect(area, size());
    if (inside.Empty()) return;
    const int top = inside.top, bottom = inside.bottom, left = inside.left, right = inside.right;
    // One row pixel by pixel, then the others as copies of it: a whole-surface clear is
    // the bulk of a key's work, and a copy runs at memory speed.
    FillRow(top, left, right, color);
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(width_);
    const std::size_t span = 3 * static_cast<std::size_t>(right - left);
    std::uint8_t* const first = rgb_.data() + static_cast<std::size_t>(top) * row_bytes +
                                3 * static_cast<std::size_t>(left);
    for (int y = top + 1; y < bottom; ++y) {
        // Source and target never overlap, since span is at most row_bytes: at width 10, columns 2
        // to 4 are 9 bytes, copied 30 bytes apart.
        std::memcpy(first + static_cast<std::size_t>(y - top) * row_bytes, first, span);
    }
}

}  // namespace orbits
