#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orbits {

bool PngAvailable() { return true; }

std::string WritePng(std::FILE* file, const Bitmap& bitmap) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0) return "an empty picture cannot be saved";
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGB;
    const png_int_32 row_stride = 3 * bitmap.width();
    errno = 0;
    if (!png_image_write_to_stdio(&image, file, 0, bitmap.rgb(), row_stride, nullptr)) {
        // A write that failed is libpng's "Write Error": the system's words say why, as they
        // do for every other failed write ("No space left on device").
        const int error = errno;
        const bool write_failed = std::ferror(file);
        std::string message = image.message;
        png_image_free(&image);
        if (write_failed && error != 0) return std::strerror(error);
        return message.empty() ? "cannot encode the picture" : message;
    }
    if (std::fflush(file) != 0 || std::ferror(file)) return std::strerror(errno);
    return {};
}

std::optional<Bitmap> ReadPng(const std::string& path, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&](const char* what) -> std::optional<Bitmap> {
        if (error) *error = what[0] ? what : "cannot read the picture";
        png_image_free(&image);
        return std::nullopt;
    };
    if (!png_image_begin_read_from_file(&image, path.c_str())) return fail(image.message);
    image.format = PNG_FORMAT_RGB;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        return fail(image.message);
    }
    Bitmap bitmap(width, height, kWhite);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
            bitmap.set_pixel(x, y, {p[0], p[1], p[2]});
        }
    }
    return bitmap;
}

}  // namespace orbits
