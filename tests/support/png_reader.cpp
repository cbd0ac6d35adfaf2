/*
 * Loads a PNG through libpng's simplified API in two stages, header first and then pixels, and
 * copies the result into a Bitmap. A failure at either stage leaves through one shared exit.
 */
#include "support/png_reader.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace orbits {

std::optional<Bitmap> ReadPng(const std::string& path, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Copies the reason before releasing the image, because `what` may point into image.message.
    auto fail = [&](const char* what) -> std::optional<Bitmap> {
        if (error) *error = what[0] ? what : "cannot read the picture";
        png_image_free(&image);
        return std::nullopt;
    };
    if (!png_image_begin_read_from_file(&image, path.c_str())) return fail(image.message);
    image.format = PNG_FORMAT_RGB;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    // The size depends on image.format, so the format has to be set first.
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        return fail(image.message);
    }
    Bitmap bitmap(width, height, kWhite);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are packed without padding: at width 10, pixel (2, 1) starts at byte 36.
            const std::uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
            bitmap.set_pixel(x, y, {p[0], p[1], p[2]});
        }
    }
    return bitmap;
}

}  // namespace orbits
