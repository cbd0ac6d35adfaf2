#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace orbits
