/*
 * Clips a picture to the client area and returns a view of the visible pixels in the requested
 * format. The background rectangles are computed from the clipped size, before the choice between
 * the picture's own bytes and the converted buffer.
 */
#include "frame.h"

#include <algorithm>

#include "window_rules.h"

namespace orbits {

namespace {

// Converts the top-left `width` × `height` pixels of `picture`, 4 bytes a pixel, the colours in
// the byte order given and the fourth byte `filler`.
void Convert(const Bitmap& picture, int width, int height, int red_at, int blue_at,
             std::uint8_t filler, std::uint8_t* out) {
    for (int y = 0; y < height; ++y) {
        // Fetched anew for each row to skip columns clipped on the right; `out` runs on without
        // gaps.
        const std::uint8_t* rgb = picture.row(y);
        for (int x = 0; x < width; ++x, rgb += 3, out += 4) {
            out[red_at] = rgb[0];
            out[1] = rgb[1];
            out[blue_at] = rgb[2];
            out[3] = filler;
        }
    }
}

}  // namespace

FrameView FrameComposer::Compose(const Bitmap* picture, Size client, PixelFormat format) {
    FrameView frame;
    if (picture) {
        // std::clamp needs its bounds in order, so `client` must not be negative.
        frame.width = std::clamp(picture->width(), 0, client.width);
        frame.height = std::clamp(picture->height(), 0, client.height);
    }
    background_ = BackgroundRects(client.width, client.height, frame.width, frame.height);
    frame.background = background_;
    if (frame.width == 0 || frame.height == 0) {
        frame.width = frame.height = 0;
        return frame;
    }
    if (format == PixelFormat::kRgb24) {
        frame.pixels = picture->rgb();
        // The full picture width, not the clipped one: 1000 pixels shown in 800 still step 3000
        // bytes.
        frame.stride = 3 * static_cast<std::size_t>(picture->width());
        return frame;
    }
    frame.stride = 4 * static_cast<std::size_t>(frame.width);
    pixels_.resize(frame.stride * frame.height);
    if (format == PixelFormat::kBgrx32) {
        // Bytes come out blue, green, red, 0.
        Convert(*picture, frame.width, frame.height, 2, 0, 0, pixels_.data());
    } else {
        Convert(*picture, frame.width, frame.height, 0, 2, 0xff, pixels_.data());
    }
    frame.pixels = pixels_.data();
    return frame;
}

}  // namespace orbits
