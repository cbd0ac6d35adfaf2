/*
 * Makes the canvas on first request; later size changes leave it alone.
 */
#include "image.h"

namespace orbits {

Canvas& TImage::EnsureCanvas() {
    if (!canvas_) canvas_.emplace(width_, height_);
    return *canvas_;
}

}  // namespace orbits
