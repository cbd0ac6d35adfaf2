#pragma once

// The picture's layout in the client area, in the pixel format a screen takes: the same for
// every system, so that every window shows the same pixels.

#include <cstdint>
#include <vector>

#include "bitmap.h"
#include "native_window.h"

namespace orbits {

class FrameComposer {
public:
    // `picture` (null before there is one) shown from the client area's top-left corner,
    // clipped to `client`, with the background rectangles around it. In kRgb24 the view
    // points into `picture` itself; the other formats are converted into a buffer kept here,
    // which is reused from frame to frame. The view lives until the next call, or until
    // `picture` changes.
    FrameView Compose(const Bitmap* picture, Size client, PixelFormat format);

private:
    std::vector<std::uint8_t> pixels_;
    std::vector<Rect> background_;
};

}  // namespace orbits
