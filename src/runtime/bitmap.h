#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry.h"

namespace orbits {

// Pixels as packed 8-bit RGB, rows top to bottom without padding: the layout both the
// screen and a PNG file take as they are.
class Bitmap {
public:
    Bitmap(int width, int height, Color fill);  // width, height >= 0

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Color pixel(int x, int y) const;            // (x, y) must lie inside
    void set_pixel(int x, int y, Color color);  // ignores pixels outside
    // Paints columns [left, right) of row y; whatever lies outside the bitmap is skipped.
    void FillRow(int y, int left, int right, Color color);
    // Paints the half-open rectangle; whatever lies outside the bitmap is skipped.
    void Fill(Rect area, Color color);
    // The packed pixels, and the first byte of row y (0 <= y < height).
    const std::uint8_t* rgb() const { return rgb_.data(); }
    std::uint8_t* rgb() { return rgb_.data(); }
    const std::uint8_t* row(int y) const {
        return rgb_.data() + 3 * static_cast<std::size_t>(y) * width_;
    }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgb_;
};

}  // namespace orbits
