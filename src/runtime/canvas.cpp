#include "canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "uint128.h"

namespace orbits {

namespace {

// Coordinates are ints, so a difference needs 33 bits and a product of two differences 66:
// the arithmetic below widens to 64 and, for such products, to 128 bits (UInt128, so the
// products are arranged to be non-negative).

// Floor and ceiling of a / b for b > 0 and a of either sign (built-in division truncates).
template <typename T>
T FloorDiv(T a, T b) {
    const T quotient = a / b;
    return (a % b != 0 && a < 0) ? quotient - 1 : quotient;
}
template <typename T>
T CeilDiv(T a, T b) {
    const T quotient = a / b;
    return (a % b != 0 && a > 0) ? quotient + 1 : quotient;
}

// floor(sqrt(n)) for every n < 2^128. The floating estimate is only a starting point (long double
// may have no more bits than double); the two loops make it exact, and with a 64-bit significand
// they run at most once or twice.
std::uint64_t ISqrt(UInt128 n) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const long double estimate =
        std::sqrt(static_cast<long double>(static_cast<std::uint64_t>(n >> 64)) * 0x1p64L +
                  static_cast<long double>(static_cast<std::uint64_t>(n)));
    std::uint64_t root =
        estimate >= static_cast<long double>(kMax) ? kMax : static_cast<std::uint64_t>(estimate);
    while (static_cast<UInt128>(root) * root > n) --root;
    while (root < kMax && static_cast<UInt128>(root + 1) * (root + 1) <= n) ++root;
    return root;
}

// A closed range of columns; empty when left > right.
struct Span {
    std::int64_t left, right;
    bool Empty() const { return left > right; }
};
constexpr Span kNoSpan{std::numeric_limits<std::int64_t>::max(),
                       std::numeric_limits<std::int64_t>::min()};

// The pixels of row y whose centres lie inside or on the ellipse inscribed in `box`. With
// w, h the box's size and u = 2x + 1 - left - right, v = 2y + 1 - top - bottom (twice the
// offsets of the pixel centre from the ellipse centre), pixel (x, y) belongs when
//     u^2 h^2 + v^2 w^2 <= w^2 h^2,   that is   (u h)^2 <= w^2 (h^2 - v^2).
// Rows of the box have |v| <= h - 1, so the right side is positive; w, h < 2^32 keep it
// below 2^128. Then |u| <= floor(isqrt(w^2 (h^2 - v^2)) / h), exactly, and the columns follow
// from u. Every row outside the box is empty. No pixel centre lies exactly on the ellipse (u and
// v have the parities of w + 1 and h + 1, and the equality then fails modulo a power of 2), so
// "inside or on" and "inside" pick the same pixels.
Span EllipseRow(const Rect& box, std::int64_t y) {
    if (y < box.top || y >= box.bottom) return kNoSpan;
    const std::uint64_t w = static_cast<std::uint64_t>(std::int64_t{box.right} - box.left);
    const std::uint64_t h = static_cast<std::uint64_t>(std::int64_t{box.bottom} - box.top);
    const std::uint64_t v =
        static_cast<std::uint64_t>(std::abs(2 * y + 1 - box.top - std::int64_t{box.bottom}));
    const UInt128 bound = static_cast<UInt128>(w * w) * (h * h - v * v);
    const auto u_max = static_cast<std::int64_t>(ISqrt(bound) / h);  // <= w < 2^32
    const std::int64_t twice_centre = std::int64_t{box.left} + box.right - 1;
    return {CeilDiv<std::int64_t>(twice_centre - u_max, 2),
            FloorDiv<std::int64_t>(twice_centre + u_max, 2)};
}

}  // namespace

Canvas::Canvas(int width, int height) : bitmap_(width, height, kWhite), ground_(kWhite) {}

void Canvas::MoveTo(Point to) { pen_position_ = to; }

// The walk: along the major axis (the one with the larger distance, x on a tie) the line takes
// `steps` = |major distance| unit steps k = 0 .. steps - 1 and paints one pixel per step; its
// minor offset is k * rise / steps rounded to the nearest integer, halves towards the start:
//     m(k) = floor((2 k rise + steps - 1) / (2 steps)),   0 <= m(k) <= rise <= steps.
// m is non-decreasing in k, so the steps whose pixel lies inside the bitmap form one range: the
// major axis bounds k directly, and the minor axis bounds m, which first_step_reaching turns
// into bounds on k. Only that range is walked, so a line costs at most the bitmap's extent
// whatever its ends, and paints exactly the pixels the whole walk would paint inside.
void Canvas::LineTo(Point to) {
    const Point from = pen_position_;
    pen_position_ = to;
    Remember({Mark::kLine, from, to}, PaintLine(from, to, kBlack));
}

std::int64_t Canvas::PaintLine(Point from, Point to, Color color) {
    const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const std::int64_t major_start = x_major ? from.x : from.y;
    const std::int64_t minor_start = x_major ? from.y : from.x;
    const std::int64_t major_size = x_major ? bitmap_.width() : bitmap_.height();
    const std::int64_t minor_size = x_major ? bitmap_.height() : bitmap_.width();
    const std::int64_t major_distance = x_major ? dx : dy;
    const std::int64_t minor_distance = x_major ? dy : dx;
    const std::int64_t steps = std::abs(major_distance);  // < 2^32
    const std::int64_t rise = std::abs(minor_distance);   // <= steps
    if (steps == 0) return 0;
    const std::int64_t major_sign = major_distance < 0 ? -1 : 1;
    const std::int64_t minor_sign = minor_distance < 0 ? -1 : 1;

    // The first k with m(k) >= offset: m(k) >= M  <=>  2 k rise >= 2 steps M - steps + 1, which
    // is positive for M >= 1. The product needs up to 66 bits; the result is capped at
    // `steps`, past the last step.
    auto first_step_reaching = [steps, rise](std::int64_t offset) -> std::int64_t {
        if (offset <= 0) return 0;
        if (rise == 0) return steps;
        const UInt128 needed =
            UInt128{2} * static_cast<std::uint64_t>(steps) * static_cast<std::uint64_t>(offset) -
            static_cast<std::uint64_t>(steps - 1);
        const UInt128 divisor = static_cast<std::uint64_t>(2 * rise);
        const UInt128 k = (needed + divisor - 1) / divisor;
        return k >= static_cast<std::uint64_t>(steps) ? steps : static_cast<std::int64_t>(k);
    };
    // Offsets along an axis (in the walk's direction) that stay inside [0, size): half-open.
    auto inside_offsets = [](std::int64_t start, std::int64_t sign, std::int64_t size) {
        return sign > 0 ? std::pair{-start, size - start} : std::pair{start - size + 1, start + 1};
    };

    // A line between two pixels of the bitmap (a chart's every segment) lies inside as a
    // whole: it needs none of the wide arithmetic of clipping.
    std::int64_t k_begin = 0, k_end = steps;
    if (!bitmap_.Contains(from.x, from.y) || !bitmap_.Contains(to.x, to.y)) {
        const auto [major_begin, major_end] = inside_offsets(major_start, major_sign, major_size);
        const auto [minor_begin, minor_end] = inside_offsets(minor_start, minor_sign, minor_size);
        k_begin = std::max({std::int64_t{0}, major_begin, first_step_reaching(minor_begin)});
        k_end = std::min({steps, major_end, first_step_reaching(minor_end)});
        if (k_begin >= k_end) return 0;
    }

    // m(k) as quotient and remainder, advanced by one step at a time: adding 2 rise <= 2 steps
    // to the remainder carries at most once. Every step from k_begin to k_end lies inside, so
    // the walk moves an index by whole pixels and rows without checking each one.
    std::int64_t offset = 0, remainder = steps - 1;
    if (k_begin != 0) {
        const UInt128 numerator =
            UInt128{2} * static_cast<std::uint64_t>(k_begin) * static_cast<std::uint64_t>(rise) +
            static_cast<std::uint64_t>(steps - 1);
        const UInt128 twice_steps = static_cast<std::uint64_t>(2 * steps);
        offset = static_cast<std::int64_t>(numerator / twice_steps);
        remainder = static_cast<std::int64_t>(numerator % twice_steps);
    }
    const std::int64_t row_bytes = 3 * std::int64_t{bitmap_.width()};
    const std::int64_t major_bytes = major_sign * (x_major ? 3 : row_bytes);
    const std::int64_t minor_bytes = minor_sign * (x_major ? row_bytes : 3);
    const std::int64_t first_major = major_start + major_sign * k_begin;
    const std::int64_t first_minor = minor_start + minor_sign * offset;
    assert(x_major
               ? bitmap_.Contains(static_cast<int>(first_major), static_cast<int>(first_minor))
               : bitmap_.Contains(static_cast<int>(first_minor), static_cast<int>(first_major)));
    std::int64_t index = x_major ? first_minor * row_bytes + 3 * first_major
                                 : first_major * row_bytes + 3 * first_minor;
    std::uint8_t* const pixels = bitmap_.rgb_.data();
    // Without a branch on the minor step: on a steep chart segment it comes at irregular
    // intervals, and mispredicting it cost more than the rest of the step.
    const std::int64_t twice_rise = 2 * rise, twice_steps = 2 * steps;
    const std::uint8_t rgb[3] = {color.red, color.green, color.blue};
    for (std::int64_t k = k_begin; k < k_end; ++k) {
        assert(index >= 0 && static_cast<std::size_t>(index) + 3 <= bitmap_.rgb_.size());
        std::memcpy(pixels + index, rgb, 3);
        remainder += twice_rise;
        const bool carry = remainder >= twice_steps;
        remainder -= carry ? twice_steps : 0;
        index += major_bytes + (carry ? minor_bytes : 0);
    }
    return k_end - k_begin;
}

// Row by row: a pixel of row y is inside (brush) when its left and right neighbours and the
// pixels above and below belong too; as every row's pixels form one run, those are the columns
// common to row y shrunk by one at each end and to rows y - 1 and y + 1. Membership comes from
// EllipseRow, never from the bitmap, so a clipped edge shows fill, not outline. Only the box's
// rows inside the bitmap are visited and every run is clipped before it is painted.
void Canvas::Ellipse(Rect box) {
    Remember({Mark::kEllipse, {box.left, box.top}, {box.right, box.bottom}},
             PaintEllipse(box, kBlack, brush_color_));
}

namespace {

// The run of row y and the part of it that is not outline, from the runs of rows y - 1, y, y + 1.
Span InnerSpan(const Span& above, const Span& here, const Span& below) {
    return {std::max({here.left + 1, above.left, below.left}),
            std::min({here.right - 1, above.right, below.right})};
}

// Boxes up to this size keep their shape (one entry per row); larger ones, which a chart never
// draws, are worked out row by row on each call.
constexpr std::int64_t kShapeMaxWidth = 1 << 20;
constexpr std::int64_t kShapeMaxHeight = 1 << 10;

}  // namespace

const Canvas::EllipseShape& Canvas::ShapeOf(int width, int height) {
    if (shape_.width == width && shape_.height == height) return shape_;
    shape_.width = width, shape_.height = height;
    shape_.rows.clear();
    const Rect box{0, 0, width, height};
    Span above = kNoSpan, here = EllipseRow(box, 0);
    for (int y = 0; y < height; ++y) {
        const Span below = EllipseRow(box, y + 1);
        const Span inner = here.Empty() ? kNoSpan : InnerSpan(above, here, below);
        // Offsets within [0, width) when not empty; an empty span stays empty (kNoSpan's ends
        // become kShapeMaxWidth and -1).
        auto narrow = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, -1, kShapeMaxWidth));
        };
        shape_.rows.push_back(
            {narrow(here.left), narrow(inner.left), narrow(inner.right), narrow(here.right)});
        above = here;
        here = below;
    }
    return shape_;
}

std::int64_t Canvas::PaintEllipse(Rect box, Color outline, Color fill) {
    if (box.right <= box.left || box.bottom <= box.top) return 0;
    if (box.right <= 0 || box.left >= bitmap_.width()) return 0;
    const std::int64_t y_begin = std::max(box.top, 0);
    const std::int64_t y_end = std::min(box.bottom, bitmap_.height());
    if (y_begin >= y_end) return 0;

    // Row y's run `here` with its part `inner` in the fill, the rest in the outline; columns
    // outside the bitmap are skipped.
    // (Locals, not members: every byte stored may alias a member, which would be reloaded.)
    const std::uint8_t outline_rgb[3] = {outline.red, outline.green, outline.blue};
    const std::uint8_t fill_rgb[3] = {fill.red, fill.green, fill.blue};
    const std::int64_t columns = bitmap_.width();
    std::uint8_t* const pixels = bitmap_.rgb_.data();
    auto paint_row = [&](std::int64_t y, const Span& here, const Span& inner) {
        if (here.Empty()) return;
        std::uint8_t* const row = pixels + 3 * y * columns;
        auto put = [&](std::int64_t from, std::int64_t to, const std::uint8_t* rgb) {  // [from, to)
            from = std::max<std::int64_t>(from, 0);
            to = std::min(to, columns);
            for (std::int64_t x = from; x < to; ++x) std::memcpy(row + 3 * x, rgb, 3);
        };
        if (inner.Empty()) {
            put(here.left, here.right + 1, outline_rgb);
        } else {
            put(here.left, inner.left, outline_rgb);
            put(inner.left, inner.right + 1, fill_rgb);
            put(inner.right + 1, here.right + 1, outline_rgb);
        }
    };

    const std::int64_t width = std::int64_t{box.right} - box.left;
    const std::int64_t height = std::int64_t{box.bottom} - box.top;
    if (width <= kShapeMaxWidth && height <= kShapeMaxHeight) {
        const EllipseShape& shape = ShapeOf(static_cast<int>(width), static_cast<int>(height));
        const std::int64_t left = box.left;
        for (std::int64_t y = y_begin; y < y_end; ++y) {
            const EllipseRowShape& row = shape.rows[static_cast<std::size_t>(y - box.top)];
            paint_row(y, {left + row.left, left + row.right},
                      {left + row.inner_left, left + row.inner_right});
        }
    } else {
        Span above = EllipseRow(box, y_begin - 1);
        Span here = EllipseRow(box, y_begin);
        for (std::int64_t y = y_begin; y < y_end; ++y) {
            const Span below = EllipseRow(box, y + 1);
            paint_row(y, here, here.Empty() ? kNoSpan : InnerSpan(above, here, below));
            above = here;
            here = below;
        }
    }
    return (y_end - y_begin) * std::min<std::int64_t>(width, bitmap_.width());
}

void Canvas::FillRect(Rect rect) {
    const bool whole = rect.left <= 0 && rect.top <= 0 && rect.right >= bitmap_.width() &&
                       rect.bottom >= bitmap_.height();
    if (whole && ground_ == brush_color_) {
        // Every pixel not under a mark still has the colour of the last whole fill.
        for (const Mark& mark : marks_) {
            const Rect area{mark.from.x, mark.from.y, mark.to.x, mark.to.y};
            switch (mark.kind) {
                case Mark::kLine:
                    PaintLine(mark.from, mark.to, brush_color_);
                    break;
                case Mark::kEllipse:
                    PaintEllipse(area, brush_color_, brush_color_);
                    break;
                case Mark::kRect:
                    bitmap_.Fill(area, brush_color_);
                    break;
            }
        }
        ForgetMarks();
        return;
    }
    bitmap_.Fill(rect, brush_color_);
    if (whole) {
        ground_ = brush_color_;
        ForgetMarks();
    } else if (rect.right > rect.left && rect.bottom > rect.top) {
        const std::int64_t columns = std::clamp<std::int64_t>(
            std::int64_t{std::min(rect.right, bitmap_.width())} - std::max(rect.left, 0), 0,
            bitmap_.width());
        const std::int64_t rows = std::clamp<std::int64_t>(
            std::int64_t{std::min(rect.bottom, bitmap_.height())} - std::max(rect.top, 0), 0,
            bitmap_.height());
        Remember({Mark::kRect, {rect.left, rect.top}, {rect.right, rect.bottom}}, columns * rows);
    }
}

// Repainting a line costs more per pixel than a fill, which writes whole rows at memory
// speed; past an eighth of the bitmap the fill is the cheaper way back to one colour.
void Canvas::Remember(Mark mark, std::int64_t pixels) {
    if (!ground_ || pixels == 0) return;
    constexpr std::size_t kMaxMarks = 4096;
    const std::int64_t budget = std::int64_t{bitmap_.width()} * bitmap_.height() / 8;
    if (marks_.size() >= kMaxMarks || marked_pixels_ + pixels > budget) {
        ground_.reset();
        ForgetMarks();
        return;
    }
    marks_.push_back(mark);
    marked_pixels_ += pixels;
}

void Canvas::ForgetMarks() {
    marks_.clear();  // keeps its capacity: keys after the first allocate nothing
    marked_pixels_ = 0;
}

}  // namespace orbits
