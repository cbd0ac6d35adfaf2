#include "icon_file.h"

#include <algorithm>
#include <string>
#include <utility>

namespace orbits {

namespace {

constexpr int kMaxColours = 16;
constexpr int kMaxSide = 256;

// Icon files are little-endian throughout.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// Bitmap rows start on 4-byte boundaries.
std::size_t RowBytes(int width, int bits_per_pixel) {
    return (static_cast<std::size_t>(width) * bits_per_pixel + 31) / 32 * 4;
}

}  // namespace

std::string IconFile(const Bitmap& picture, std::vector<std::uint8_t>& file) {
    const int width = picture.width(), height = picture.height();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return "an icon is 1 to 256 pixels on each side, not " + std::to_string(width) + "x" +
               std::to_string(height);
    }
    std::vector<Color> palette;
    std::vector<std::uint8_t> indices;  // one per pixel, rows from the top
    indices.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color colour = picture.pixel(x, y);
            auto found = std::find(palette.begin(), palette.end(), colour);
            if (found == palette.end()) {
                if (palette.size() == kMaxColours) {
                    return "an icon of 4 bits per pixel has at most 16 colours";
                }
                found = palette.insert(palette.end(), colour);
            }
            indices.push_back(static_cast<std::uint8_t>(found - palette.begin()));
        }
    }

    const std::size_t colour_row = RowBytes(width, 4), mask_row = RowBytes(width, 1);
    constexpr std::uint32_t kInfoHeaderSize = 40, kPaletteSize = 4 * kMaxColours;
    const auto image_size = static_cast<std::uint32_t>(kInfoHeaderSize + kPaletteSize +
                                                       (colour_row + mask_row) * height);
    constexpr std::uint32_t kDirectorySize = 6 + 16;  // the header, one entry

    std::vector<std::uint8_t> out;
    out.reserve(kDirectorySize + image_size);
    // The directory: reserved, type 1 (icon), one image; then its entry. A side of 256 is
    // written as 0.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out.push_back(static_cast<std::uint8_t>(width % kMaxSide));
    out.push_back(static_cast<std::uint8_t>(height % kMaxSide));
    out.push_back(kMaxColours);
    out.push_back(0);
    Put16(out, 1);  // planes
    Put16(out, 4);  // bits per pixel
    Put32(out, image_size);
    Put32(out, kDirectorySize);

    // The image: a bitmap header whose height covers the colour rows and the mask rows.
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(2 * height));
    Put16(out, 1);  // planes
    Put16(out, 4);  // bits per pixel
    Put32(out, 0);  // uncompressed
    Put32(out, static_cast<std::uint32_t>((colour_row + mask_row) * height));
    Put32(out, 0);  // pixels per metre, horizontally and vertically: not given
    Put32(out, 0);
    Put32(out, 0);  // colours used and important: the whole palette
    Put32(out, 0);
    for (int i = 0; i < kMaxColours; ++i) {
        const Color colour = i < static_cast<int>(palette.size()) ? palette[i] : kBlack;
        out.insert(out.end(), {colour.blue, colour.green, colour.red, 0});
    }
    // The colour rows from the bottom up, two pixels a byte, the left one in the high half.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(colour_row, 0);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = indices[static_cast<std::size_t>(y) * width + x];
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // The transparency mask, also from the bottom up: all 0, every pixel opaque.
    out.insert(out.end(), mask_row * height, 0);
    file = std::move(out);
    return {};
}

}  // namespace orbits
