#include "frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbits {
namespace {

// A picture whose every pixel is told apart by its colour: red = x, green = y, blue = 7.
Bitmap Numbered(int width, int height) {
    Bitmap picture(width, height, kWhite);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.set_pixel(x, y,
                              {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
        }
    }
    return picture;
}

std::vector<std::uint8_t> Pixel(const FrameView& frame, int x, int y, int bytes) {
    const std::uint8_t* at = frame.pixels + y * frame.stride + x * bytes;
    return {at, at + bytes};
}

TEST(FrameComposer, EveryFormatShowsTheSamePixelsInItsByteOrder) {
    const Bitmap picture = Numbered(5, 4);
    FrameComposer composer;
    struct Case {
        PixelFormat format;
        int bytes;
        std::vector<std::uint8_t> pixel_3_2;
    };
    const Case cases[] = {
        {PixelFormat::kRgb24, 3, {3, 2, 7}},
        {PixelFormat::kBgrx32, 4, {7, 2, 3, 0}},
        {PixelFormat::kRgba32, 4, {3, 2, 7, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const FrameView frame = composer.Compose(&picture, {5, 4}, c.format);
        ASSERT_EQ(frame.width, 5);
        ASSERT_EQ(frame.height, 4);
        EXPECT_EQ(Pixel(frame, 3, 2, c.bytes), c.pixel_3_2);
        EXPECT_EQ(Pixel(frame, 0, 0, c.bytes)[c.format == PixelFormat::kBgrx32 ? 2 : 0], 0);
        EXPECT_TRUE(frame.background.empty());
    }
}

// A picture larger than the client area is cut at its right and bottom edges, and the rows
// keep their own width in the converted formats.
TEST(FrameComposer, ClipsToTheClientArea) {
    const Bitmap picture = Numbered(8, 6);
    FrameComposer composer;
    const FrameView rgb = composer.Compose(&picture, {5, 4}, PixelFormat::kRgb24);
    EXPECT_EQ(rgb.width, 5);
    EXPECT_EQ(rgb.height, 4);
    EXPECT_EQ(rgb.stride, 3u * 8) << "the picture's own rows";
    EXPECT_EQ(Pixel(rgb, 4, 3, 3), (std::vector<std::uint8_t>{4, 3, 7}));
    const FrameView rgba = composer.Compose(&picture, {5, 4}, PixelFormat::kRgba32);
    EXPECT_EQ(rgba.stride, 4u * 5);
    EXPECT_EQ(Pixel(rgba, 4, 3, 4), (std::vector<std::uint8_t>{4, 3, 7, 255}));
}

TEST(FrameComposer, BackgroundWhereThereIsNoPicture) {
    FrameComposer composer;
    const FrameView none = composer.Compose(nullptr, {10, 6}, PixelFormat::kBgrx32);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    ASSERT_EQ(none.background.size(), 1u);
    EXPECT_EQ(none.background[0], (Rect{0, 0, 10, 6}));

    // A window that grew after its picture was made: beside it and below it.
    const Bitmap picture = Numbered(4, 3);
    const FrameView grown = composer.Compose(&picture, {10, 6}, PixelFormat::kRgba32);
    EXPECT_EQ(grown.width, 4);
    ASSERT_EQ(grown.background.size(), 2u);
    EXPECT_EQ(grown.background[0], (Rect{4, 0, 10, 6}));
    EXPECT_EQ(grown.background[1], (Rect{0, 3, 4, 6}));

    const Bitmap empty(0, 0, kWhite);
    const FrameView nothing = composer.Compose(&empty, {3, 2}, PixelFormat::kRgb24);
    EXPECT_EQ(nothing.width, 0);
    ASSERT_EQ(nothing.background.size(), 1u);
    EXPECT_EQ(nothing.background[0], (Rect{0, 0, 3, 2}));
}

}  // namespace
}  // namespace orbits
