#include "icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main_icon.h"

namespace orbits {
namespace {

// Reads the file back the way the format describes it, independently of how it was written.
struct IconReader {
    const std::vector<std::uint8_t>& bytes;

    unsigned U8(std::size_t at) const { return bytes.at(at); }
    unsigned U16(std::size_t at) const { return U8(at) | U8(at + 1) << 8; }
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }

    std::size_t Image() const { return U32(18); }  // the first entry's offset
    int Width() const { return static_cast<int>(U32(Image() + 4)); }
    int Height() const { return static_cast<int>(U32(Image() + 8)) / 2; }
    std::size_t ColourRow() const { return (Width() * 4 + 31) / 32 * 4; }
    std::size_t MaskRow() const { return (Width() + 31) / 32 * 4; }
    std::size_t ColourRows() const { return Image() + 40 + 4 * 16; }
    std::size_t MaskRows() const { return ColourRows() + ColourRow() * Height(); }

    Color Pixel(int x, int y) const {
        // Rows from the bottom; two pixels a byte, the left one in the high half.
        const std::size_t row = ColourRows() + ColourRow() * (Height() - 1 - y);
        const unsigned byte = U8(row + x / 2);
        const unsigned index = x % 2 == 0 ? byte >> 4 : byte & 0xf;
        const std::size_t entry = Image() + 40 + 4 * index;  // blue, green, red, 0
        return {static_cast<std::uint8_t>(U8(entry + 2)), static_cast<std::uint8_t>(U8(entry + 1)),
                static_cast<std::uint8_t>(U8(entry))};
    }
    bool Opaque(int x, int y) const {
        const std::size_t row = MaskRows() + MaskRow() * (Height() - 1 - y);
        return (U8(row + x / 8) & (0x80u >> (x % 8))) == 0;
    }
};

TEST(IconFile, IsTheMainIconPixelForPixelIn4Bits) {
    const Bitmap icon = MainIcon();
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(IconFile(icon, bytes), "");
    const IconReader file{bytes};
    // Directory: reserved, type icon, one image; its entry: 32 x 32, 16 colours, 1 plane,
    // 4 bits, the image's size and where it starts.
    EXPECT_EQ(file.U16(0), 0u);
    EXPECT_EQ(file.U16(2), 1u);
    EXPECT_EQ(file.U16(4), 1u);
    EXPECT_EQ(file.U8(6), 32u);
    EXPECT_EQ(file.U8(7), 32u);
    EXPECT_EQ(file.U8(8), 16u);
    EXPECT_EQ(file.U16(10), 1u);
    EXPECT_EQ(file.U16(12), 4u);
    EXPECT_EQ(file.Image(), 22u);
    EXPECT_EQ(file.U32(14) + file.Image(), bytes.size());
    // The image: a 40-byte header whose height counts the mask too, 16 palette entries,
    // 32 rows of 16 bytes, 32 mask rows of 4.
    EXPECT_EQ(file.U32(22), 40u);
    EXPECT_EQ(file.Width(), 32);
    EXPECT_EQ(file.Height(), 32);
    EXPECT_EQ(file.U16(22 + 14), 4u);
    EXPECT_EQ(bytes.size(), 22u + 40 + 64 + 32 * 16 + 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(file.Pixel(x, y), icon.pixel(x, y)) << "at " << x << ", " << y;
            ASSERT_TRUE(file.Opaque(x, y)) << "at " << x << ", " << y;
        }
    }
}

// A width whose rows need padding, and rows that differ, so that a row written top-down or
// without its padding shows.
TEST(IconFile, PadsEveryRowTo4BytesAndStoresTheBottomRowFirst) {
    Bitmap picture(3, 2, kWhite);
    picture.set_pixel(0, 0, kRed);    // top row: red, white, white
    picture.set_pixel(2, 1, kBlack);  // bottom row: white, white, black
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(IconFile(picture, bytes), "");
    // Palette in order of appearance: red 0, white 1, black 2.
    const std::size_t palette = 22 + 40;
    const std::vector<std::uint8_t> expected_palette = {0, 0, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + palette, bytes.begin() + palette + 12),
              expected_palette);
    const std::size_t rows = palette + 64;
    const std::vector<std::uint8_t> expected_rows = {
        0x11, 0x20, 0, 0,  // bottom row: white white | black, padding
        0x01, 0x10, 0, 0,  // top row: red white | white, padding
        0,    0,    0, 0,  // the mask, bottom row: all opaque
        0,    0,    0, 0,
    };
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + rows, bytes.end()), expected_rows);
}

TEST(IconFile, RefusesWhatOneImageOf4BitsCannotHold) {
    struct Case {
        const char* name;
        int width, height, colours;
        const char* refusal;  // empty when it fits
    };
    const Case cases[] = {
        {"16 colours", 16, 1, 16, ""},
        {"17 colours", 17, 1, 17, "an icon of 4 bits per pixel has at most 16 colours"},
        {"256 pixels wide", 256, 1, 1, ""},
        {"257 pixels wide", 257, 1, 1, "an icon is 1 to 256 pixels on each side, not 257x1"},
        {"257 pixels high", 1, 257, 1, "an icon is 1 to 256 pixels on each side, not 1x257"},
        {"empty", 0, 0, 0, "an icon is 1 to 256 pixels on each side, not 0x0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap picture(c.width, c.height, kWhite);
        for (int i = 0; i < c.colours; ++i) {
            picture.set_pixel(i, 0, {static_cast<std::uint8_t>(i), 0, 0});
        }
        const std::vector<std::uint8_t> before = {1, 2, 3};
        std::vector<std::uint8_t> bytes = before;
        EXPECT_EQ(IconFile(picture, bytes), c.refusal);
        if (c.refusal[0] == '\0') {
            // A side of 256 is written as 0 in the directory.
            EXPECT_EQ(bytes.at(6), c.width % 256);
        } else {
            EXPECT_EQ(bytes, before) << "a picture refused leaves the file as it was";
        }
    }
}

}  // namespace
}  // namespace orbits
