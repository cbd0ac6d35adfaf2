#pragma once

// A small raster canvas with the pixel conventions the picture relies on. Coordinates are
// pixel indices: x grows to the right, y grows downwards, (0, 0) is the top-left pixel.
// Every operation clips at every edge of the bitmap, for any int coordinates at all.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbits {

struct Color {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kRed{255, 0, 0};

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Half-open: right and bottom are the first column and row outside.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Pixels as packed 8-bit RGB, rows top to bottom without padding: the layout both the
// screen and a PNG file take as they are.
class Bitmap {
public:
    Bitmap(int width, int height, Color fill);  // width, height >= 0

    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Color pixel(int x, int y) const;            // (x, y) must lie inside
    void set_pixel(int x, int y, Color color);  // ignores pixels outside
    // Paints columns [left, right) of row y; whatever lies outside the bitmap is skipped.
    void FillRow(int y, int left, int right, Color color);
    // Paints the half-open rectangle; whatever lies outside the bitmap is skipped.
    void Fill(Rect area, Color color);
    const std::uint8_t* rgb() const { return rgb_.data(); }
    const std::uint8_t* row(int y) const {
        return rgb_.data() + 3 * static_cast<std::size_t>(y) * width_;
    }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    friend class Canvas;  // walks lines over the pixels directly, inside bounds it has clipped

    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgb_;
};

// Draws on a bitmap it owns. The pen is black and 1 pixel wide; the brush colour and the pen
// position are state that persists from call to call.
class Canvas {
public:
    Canvas(int width, int height);  // all white

    const Bitmap& bitmap() const { return bitmap_; }
    Color brush_color() const { return brush_color_; }
    void set_brush_color(Color color) { brush_color_ = color; }
    Point pen_position() const { return pen_position_; }

    // Fills the half-open rectangle with the brush; nothing when right <= left or
    // bottom <= top. Filling the whole bitmap in the colour it was last filled with repaints
    // only what was drawn since, which for a picture of thin lines is a small part of it.
    void FillRect(Rect rect);

    // Moves the pen without drawing.
    void MoveTo(Point to);

    // Stops one pixel short of `to`, so the next segment of a polyline begins exactly where
    // this one ended. Keep the direction as given: swapping the ends moves the unpainted pixel.
    // The pen position becomes `to`.
    void LineTo(Point to);

    // The ellipse inscribed in the half-open box: a pixel belongs to it when its centre lies
    // inside or on the ellipse through the box's outer edges. Its pixels with a 4-neighbour
    // outside it form the 1-pixel black outline; the rest are filled with the brush. Clipping
    // never changes which pixels are outline. Leaves the pen position alone.
    void Ellipse(Rect box);

private:
    // What an ellipse looks like depends on the size of its box only: per row of the box, the
    // columns of its pixels relative to the box's left edge, kept for the last size drawn.
    struct EllipseRowShape {
        int left, inner_left, inner_right, right;  // closed ranges; empty when left > right
    };
    struct EllipseShape {
        int width = 0, height = 0;
        std::vector<EllipseRowShape> rows;
    };

    // A shape painted since the last fill of the whole bitmap; see FillRect.
    struct Mark {
        enum Kind { kLine, kEllipse, kRect } kind;
        Point from;
        Point to;  // for ellipses and rectangles: from and to are the box's corners
    };

    // Both return about how many pixels they painted.
    std::int64_t PaintLine(Point from, Point to, Color color);
    // The outline in `outline`, the rest in `fill`.
    std::int64_t PaintEllipse(Rect box, Color outline, Color fill);
    const EllipseShape& ShapeOf(int width, int height);
    // Keeps a mark of a shape of about `pixels` pixels, or gives up keeping marks when they
    // would cost more to repaint than a fill.
    void Remember(Mark mark, std::int64_t pixels);
    void ForgetMarks();

    Bitmap bitmap_;
    Color brush_color_ = kWhite;
    Point pen_position_{};
    EllipseShape shape_;
    // The colour of the last fill of the whole bitmap, while every pixel painted since is
    // covered by `marks_`; empty when that is not known.
    std::optional<Color> ground_;
    std::vector<Mark> marks_;
    std::int64_t marked_pixels_ = 0;
};

// The image control the picture lives in. It has a size of its own (the area it covers in
// the window) and, once the first drawing request has created it, a surface: a canvas made at
// the image's size at that moment, which keeps that size for good.
class TImage {
public:
    TImage(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int width, int height) { width_ = width, height_ = height; }

    bool HasSurface() const { return surface_.has_value(); }
    // Creates the surface, all white, on first use.
    Canvas& canvas();
    // Null until the first drawing request.
    const Bitmap* picture() const { return surface_ ? &surface_->bitmap() : nullptr; }

private:
    int width_, height_;
    std::optional<Canvas> surface_;
};

}  // namespace orbits
