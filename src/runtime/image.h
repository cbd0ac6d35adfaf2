#pragma once

#include <optional>

#include "canvas.h"

namespace orbits {

// The image control the picture lives in. It has a size of its own (the area it covers in
// the window) and, once the first drawing request has created it, a surface: a canvas made at
// the image's size at that moment, which keeps that size for good.
class TImage {
public:
    TImage(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int width, int height) { width_ = width, height_ = height; }

    // The surface: null until the first drawing request.
    const Canvas* canvas() const { return canvas_ ? &*canvas_ : nullptr; }
    // The surface for a drawing request: created all white at the image's size now when
    // there is none yet.
    Canvas& EnsureCanvas();

private:
    int width_, height_;
    std::optional<Canvas> canvas_;
};

}  // namespace orbits
