#include "ellipse_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "clipping.h"
#include "uint128.h"

namespace orbits {

namespace {

// Coordinates are ints, so a difference needs 33 bits and a product of two differences 66:
// the arithmetic below widens to 64 and, for such products, to 128 bits (UInt128, so the
// products are arranged to be non-negative).

// The ceiling of a / b for b > 0 and a of either sign (built-in division truncates).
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

// The run of row y and the part of it that is not outline, from the runs of rows y - 1, y, y + 1.
// A pixel of row y is inside when its left and right neighbours and the pixels above and below
// belong too; as every row's pixels form one run, those are the columns common to row y shrunk
// by one at each end and to rows y - 1 and y + 1.
Span InnerSpan(const Span& above, const Span& here, const Span& below) {
    return {std::max({here.left + 1, above.left, below.left}),
            std::min({here.right - 1, above.right, below.right})};
}

// Boxes up to this size keep their shape (one entry per row); larger ones, which a chart never
// draws, are worked out row by row on each call.
constexpr std::int64_t kShapeMaxWidth = 1 << 20;
constexpr std::int64_t kShapeMaxHeight = 1 << 10;

}  // namespace

// With w, h the box's size and u = 2x + 1 - left - right, v = 2y + 1 - top - bottom (twice the
// offsets of the pixel centre from the ellipse centre), pixel (x, y) belongs when
//     u^2 h^2 + v^2 w^2 <= w^2 h^2,   that is   (u h)^2 <= w^2 (h^2 - v^2).
// Rows of the box have |v| <= h - 1, so the right side is positive; w, h < 2^32 keep it
// below 2^128. Then |u| <= floor(isqrt(w^2 (h^2 - v^2)) / h), exactly, and the columns follow
// from u. No pixel centre lies exactly on the ellipse (u and v have the parities of w + 1 and
// h + 1, and the equality then fails modulo a power of 2), so "inside or on" and "inside" pick
// the same pixels.
Span EllipseRow(const Rect& box, std::int64_t y) {
    if (y < box.top || y >= box.bottom) return kNoSpan;
    const std::uint64_t w = static_cast<std::uint64_t>(std::int64_t{box.right} - box.left);
    const std::uint64_t h = static_cast<std::uint64_t>(std::int64_t{box.bottom} - box.top);
    const std::uint64_t v =
        static_cast<std::uint64_t>(std::abs(2 * y + 1 - box.top - std::int64_t{box.bottom}));
    const UInt128 bound = static_cast<UInt128>(w * w) * (h * h - v * v);
    const auto u_max = static_cast<std::int64_t>(ISqrt(bound) / h);  // <= w < 2^32
    // The run is the columns x with |2x - twice_centre| <= u_max: from the first x with
    // 2x >= twice_centre - u_max up to the first x with 2x > twice_centre + u_max.
    const std::int64_t twice_centre = std::int64_t{box.left} + box.right - 1;
    return {CeilDiv<std::int64_t>(twice_centre - u_max, 2),
            CeilDiv<std::int64_t>(twice_centre + u_max + 1, 2)};
}

// What an ellipse looks like depends on the size of its box only, so the rows of the last size
// painted are kept (a chart's discs all have one size).
const EllipsePainter::ShapeOfSize& EllipsePainter::ShapeOf(int width, int height) {
    if (shape_.width == width && shape_.height == height) return shape_;
    shape_.width = width, shape_.height = height;
    shape_.rows.clear();
    const Rect box{0, 0, width, height};
    Span above = kNoSpan, here = EllipseRow(box, 0);
    for (int y = 0; y < height; ++y) {
        const Span below = EllipseRow(box, y + 1);
        const Span inner = here.Empty() ? kNoSpan : InnerSpan(above, here, below);
        // Offsets within [0, width] when not empty; an empty span stays empty (kNoSpan's ends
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

// Membership comes from EllipseRow, never from the bitmap, so a clipped edge shows fill, not
// outline. Only the rows that ClipEllipseRows finds inside are visited, and every run is
// clipped to the bitmap's columns before it is painted.
std::int64_t EllipsePainter::Paint(Bitmap& bitmap, Rect box, Color outline, Color fill) {
    const IndexRange rows = ClipEllipseRows(box, bitmap.size());
    if (rows.Empty()) return 0;

    // Row y's run `here` with its part `inner` in the fill, the rest in the outline.
    // (Locals, not members: every byte stored may alias a member, which would be reloaded.)
    const std::uint8_t outline_rgb[3] = {outline.red, outline.green, outline.blue};
    const std::uint8_t fill_rgb[3] = {fill.red, fill.green, fill.blue};
    const int columns = bitmap.width();
    std::uint8_t* const pixels = bitmap.rgb();
    auto paint_row = [&](std::int64_t y, const Span& here, const Span& inner) {
        if (here.Empty()) return;
        std::uint8_t* const row = pixels + 3 * y * columns;
        auto put = [&](std::int64_t from, std::int64_t to, const std::uint8_t* rgb) {  // [from, to)
            const IndexRange inside = ClipColumns(from, to, columns);
            for (std::int64_t x = inside.begin; x < inside.end; ++x) {
                std::memcpy(row + 3 * x, rgb, 3);
            }
        };
        if (inner.Empty()) {
            put(here.left, here.right, outline_rgb);
        } else {
            put(here.left, inner.left, outline_rgb);
            put(inner.left, inner.right, fill_rgb);
            put(inner.right, here.right, outline_rgb);
        }
    };

    const std::int64_t width = std::int64_t{box.right} - box.left;
    const std::int64_t height = std::int64_t{box.bottom} - box.top;
    if (width <= kShapeMaxWidth && height <= kShapeMaxHeight) {
        const ShapeOfSize& shape = ShapeOf(static_cast<int>(width), static_cast<int>(height));
        const std::int64_t left = box.left;
        for (std::int64_t y = rows.begin; y < rows.end; ++y) {
            const RowShape& row = shape.rows[static_cast<std::size_t>(y - box.top)];
            paint_row(y, {left + row.left, left + row.right},
                      {left + row.inner_left, left + row.inner_right});
        }
    } else {
        Span above = EllipseRow(box, rows.begin - 1);
        Span here = EllipseRow(box, rows.begin);
        for (std::int64_t y = rows.begin; y < rows.end; ++y) {
            const Span below = EllipseRow(box, y + 1);
            paint_row(y, here, here.Empty() ? kNoSpan : InnerSpan(above, here, below));
            above = here;
            here = below;
        }
    }
    return (rows.end - rows.begin) * std::min<std::int64_t>(width, columns);
}

}  // namespace orbits
