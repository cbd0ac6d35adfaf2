#include "clipping.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "uint128.h"

namespace orbits {
namespace {

constexpr std::int64_t kTwoTo31 = std::int64_t{1} << 31;

::testing::Message Describe(Point from, Point to, Size size) {
    return ::testing::Message() << "(" << from.x << ", " << from.y << ") -> (" << to.x << ", "
                                << to.y << ") on " << size.width << " x " << size.height;
}

// The pixel of step k of the line from `from` to `to`, from the definition of the walk alone:
// k unit steps along the major axis (the longer one, x on a tie), and along the minor axis the
// whole number of pixels nearest to k * rise / steps, the one nearer the start on a tie.
Point WalkPixel(Point from, Point to, std::int64_t k) {
    const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const std::int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    const auto steps = static_cast<std::uint64_t>(std::abs(major));
    const auto rise = static_cast<std::uint64_t>(std::abs(minor));
    const UInt128 exact = UInt128{static_cast<std::uint64_t>(k)} * rise;  // k rise / steps
    auto offset = static_cast<std::int64_t>(exact / steps);
    const UInt128 remainder = exact % steps;
    if (UInt128{2} * remainder > UInt128{steps}) ++offset;  // nearer the next pixel
    const std::int64_t major_at = (x_major ? from.x : from.y) + (major < 0 ? -k : k);
    const std::int64_t minor_at = (x_major ? from.y : from.x) + (minor < 0 ? -offset : offset);
    return x_major ? Point{static_cast<int>(major_at), static_cast<int>(minor_at)}
                   : Point{static_cast<int>(minor_at), static_cast<int>(major_at)};
}

bool Inside(Point p, Size size) {
    return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

// The steps inside, found by walking the whole line. Fails the test unless they form one range.
IndexRange WalkedRange(Point from, Point to, Size size) {
    const std::int64_t steps =
        std::max(std::abs(std::int64_t{to.x} - from.x), std::abs(std::int64_t{to.y} - from.y));
    std::optional<std::int64_t> begin, end;
    for (std::int64_t k = 0; k < steps; ++k) {
        if (!Inside(WalkPixel(from, to, k), size)) continue;
        if (!begin) begin = k;
        EXPECT_TRUE(!end || *end == k) << "the steps inside are not one range";
        end = k + 1;
    }
    return begin ? IndexRange{*begin, *end} : IndexRange{};
}

TEST(ClipRect, KeepsThePartInside) {
    const Size size{8, 6};
    struct Case {
        const char* name;
        Rect rect, inside;
    };
    const Case cases[] = {
        {"inside", {2, 1, 5, 4}, {2, 1, 5, 4}},
        {"the whole surface", {0, 0, 8, 6}, {0, 0, 8, 6}},
        {"cut at the left edge", {-3, 1, 2, 3}, {0, 1, 2, 3}},
        {"cut at the right and bottom edges", {6, 4, 20, 20}, {6, 4, 8, 6}},
        {"the whole int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 8, 6}},
        {"inverted over the whole int range", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {}},
        {"empty when left == right", {2, 1, 2, 4}, {}},
        {"empty when bottom < top", {2, 4, 5, 1}, {}},
        {"entirely left", {-10, 0, 0, 6}, {}},
        {"entirely below", {0, 6, 8, 20}, {}},
        {"far right and below", {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipRect(c.rect, size), c.inside);
    }
    EXPECT_EQ(ClipRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0}), Rect{});
}

TEST(ClipColumns, KeepsTheColumnsInside) {
    struct Case {
        const char* name;
        std::int64_t left, right;
        IndexRange inside;
    };
    const Case cases[] = {
        {"inside", 2, 5, {2, 5}},
        {"cut at the left edge", -5, 3, {0, 3}},
        {"cut at the right edge", 5, 12, {5, 8}},
        {"wider than the surface", -(std::int64_t{1} << 40), std::int64_t{1} << 40, {0, 8}},
        {"ending on the left edge", -1, 0, {}},
        {"starting on the right edge", 8, 9, {}},
        {"inverted", 5, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipColumns(c.left, c.right, 8), c.inside);
    }
}

// Worked out by hand: far from the surface the walk is known in closed form.
TEST(ClipLine, TableOfCases) {
    struct Case {
        const char* name;
        Point from, to;
        Size size;
        IndexRange inside;
    };
    const Case cases[] = {
        {"inside: every step", {1, 1}, {6, 3}, {8, 6}, {0, 5}},
        {"to itself: no step at all", {3, 3}, {3, 3}, {8, 6}, {}},
        {"one step", {3, 3}, {4, 3}, {8, 6}, {0, 1}},
        {"on an empty surface", {0, 0}, {5, 0}, {0, 0}, {}},
        // x = -5 + k: only step 5 reaches column 0.
        {"entering at its last step", {-5, 2}, {1, 2}, {8, 6}, {5, 6}},
        // The end, at column 0, is not painted.
        {"ending on the edge", {-5, 5}, {0, 5}, {8, 6}, {}},
        // x = 8 - k: column 7 at step 1, and on to the end, which is not painted.
        {"starting one column past the right edge", {8, 2}, {0, 2}, {8, 6}, {1, 8}},
        // Pixels (-2 + k, 2 - k): only step 2, at (0, 0).
        {"grazing the top-left corner", {-2, 2}, {3, -3}, {8, 6}, {2, 3}},
        // Pixels (-3 + k, 2 - k) pass (-1, 0) and (0, -1), beside the corner.
        {"passing the top-left corner", {-3, 2}, {2, -3}, {8, 6}, {}},
        // Pixels (k, -1 + m) with m the nearest to k / 4: row 0 from step 3, as step 2's half
        // stays on the start's side.
        {"entering after a half", {0, -1}, {8, 1}, {8, 6}, {3, 8}},
        // Pixels (8 - k, 1 - m): column 7 from step 1; row -1 from step 7, as step 6's half
        // stays on the start's side.
        {"leaving after a half", {8, 1}, {0, -1}, {8, 6}, {1, 7}},
        // x = INT_MIN + k is in [0, 8) for k in [2^31, 2^31 + 8).
        {"along a row across the int range",
         {INT_MIN, 3},
         {INT_MAX, 3},
         {8, 6},
         {kTwoTo31, kTwoTo31 + 8}},
        // x = INT_MAX - k is in [0, 8) for k in [INT_MAX - 7, INT_MAX].
        {"along a row across the int range, reversed",
         {INT_MAX, 3},
         {INT_MIN, 3},
         {8, 6},
         {kTwoTo31 - 8, kTwoTo31}},
        {"along the first row below", {INT_MIN, 6}, {INT_MAX, 6}, {8, 6}, {}},
        // y = INT_MAX - k is in [0, 6) for k in [INT_MAX - 5, INT_MAX].
        {"down a column across the int range",
         {3, INT_MAX},
         {3, INT_MIN},
         {8, 6},
         {kTwoTo31 - 6, kTwoTo31}},
        {"down a column far left", {INT_MIN, INT_MIN}, {INT_MIN, INT_MAX}, {8, 6}, {}},
        // rise = steps, so the pixels are (INT_MIN + k, INT_MIN + k): inside for the 6 rows.
        {"corner to corner of the int range",
         {INT_MIN, INT_MIN},
         {INT_MAX, INT_MAX},
         {8, 6},
         {kTwoTo31, kTwoTo31 + 6}},
        // Pixels (-INT_MAX + k, INT_MAX - k): x >= 0 needs k >= INT_MAX, y >= 0 needs
        // k <= INT_MAX; so only step INT_MAX, at (0, 0).
        {"across the int range, grazing the top-left corner",
         {-INT_MAX, INT_MAX},
         {INT_MAX, -INT_MAX},
         {8, 6},
         {INT_MAX, std::int64_t{INT_MAX} + 1}},
        // One row higher: x >= 0 needs k >= INT_MAX, y >= 0 needs k <= INT_MAX - 1.
        {"across the int range, passing the top-left corner",
         {-INT_MAX, INT_MAX - 1},
         {INT_MAX, INT_MIN},
         {8, 6},
         {}},
        // Pixels (12 - INT_MAX + k, INT_MAX - k): x <= 7 needs k <= INT_MAX - 5, y <= 5 needs
        // k >= INT_MAX - 5; so only step INT_MAX - 5, at (7, 5).
        {"across the int range, grazing the bottom-right corner",
         {12 - INT_MAX, INT_MAX},
         {INT_MAX, 12 - INT_MAX},
         {8, 6},
         {INT_MAX - 5, INT_MAX - 4}},
        // Rising one row over 2^32 - 1 columns: the nearest row is 1 once k / (2^32 - 1) > 1/2,
        // that is from k = 2^31, where x = 0. So every pixel of columns 0 to 7 is on row 1.
        {"one row up where the surface begins",
         {INT_MIN, 0},
         {INT_MAX, 1},
         {8, 2},
         {kTwoTo31, kTwoTo31 + 8}},
        {"one row up where the surface begins, on a single row",
         {INT_MIN, 0},
         {INT_MAX, 1},
         {8, 1},
         {}},
        // Reversed, x = INT_MAX - k and the row drops to 0 from k = 2^31, at x = -1: columns 0
        // to 7 are on row 1 again.
        {"one row down where the surface begins, reversed",
         {INT_MAX, 1},
         {INT_MIN, 0},
         {8, 2},
         {kTwoTo31 - 8, kTwoTo31}},
        {"one row down where the surface begins, reversed, on a single row",
         {INT_MAX, 1},
         {INT_MIN, 0},
         {8, 1},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipLine(c.from, c.to, c.size), c.inside);
        // The definition agrees with the reasoning at the ends of the range: the first and last
        // steps are inside, the steps just outside the range are not.
        if (c.inside.Empty()) continue;
        const std::int64_t steps = std::max(std::abs(std::int64_t{c.to.x} - c.from.x),
                                            std::abs(std::int64_t{c.to.y} - c.from.y));
        EXPECT_TRUE(Inside(WalkPixel(c.from, c.to, c.inside.begin), c.size));
        EXPECT_TRUE(Inside(WalkPixel(c.from, c.to, c.inside.end - 1), c.size));
        if (c.inside.begin > 0) {
            EXPECT_FALSE(Inside(WalkPixel(c.from, c.to, c.inside.begin - 1), c.size));
        }
        if (c.inside.end < steps) {
            EXPECT_FALSE(Inside(WalkPixel(c.from, c.to, c.inside.end), c.size));
        }
    }
}

// Against a walk over every step of the line: short lines in every direction near and across
// small surfaces, and long ones that cross them from far away.
TEST(ClipLine, MatchesAWalkOverTheWholeLine) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> side(0, 13);
    std::uniform_int_distribution<int> near(-20, 33), far(-3000, 3000);
    for (int i = 0; i < 4000; ++i) {
        const Size size{side(random), side(random)};
        auto& coordinate = i % 10 == 9 ? far : near;
        const Point from{coordinate(random), coordinate(random)};
        const Point to{coordinate(random), coordinate(random)};
        SCOPED_TRACE(Describe(from, to, size));
        ASSERT_EQ(ClipLine(from, to, size), WalkedRange(from, to, size));
    }
}

TEST(ClipEllipseRows, KeepsTheBoxsRowsWhenAColumnIsInside) {
    const Size size{8, 6};
    struct Case {
        const char* name;
        Rect box;
        IndexRange rows;
    };
    const Case cases[] = {
        {"inside", {2, 1, 5, 4}, {1, 4}},
        {"empty when right == left", {2, 1, 2, 4}, {}},
        {"empty when bottom < top", {2, 4, 5, 1}, {}},
        {"cut by the top edge", {1, -3, 4, 2}, {0, 2}},
        {"cut by the bottom edge", {1, 4, 4, 9}, {4, 6}},
        {"ending at column 0", {-6, 0, 0, 6}, {}},
        {"reaching column 0", {-6, 0, 1, 6}, {0, 6}},
        {"starting past the right edge", {8, 0, 12, 6}, {}},
        {"above", {0, -5, 8, 0}, {}},
        {"below", {0, 6, 8, 10}, {}},
        // The box's corner pixel (0, 0) lies outside its ellipse: the row is still the box's.
        {"only a corner of the box inside", {-6, -6, 1, 1}, {0, 1}},
        {"the whole int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 6}},
        {"far left", {INT_MIN, 0, INT_MIN + 6, 6}, {}},
        {"far below", {0, INT_MAX - 6, 6, INT_MAX}, {}},
        {"far right, over every row", {INT_MAX - 6, INT_MIN, INT_MAX, INT_MAX}, {}},
        {"inverted over the whole int range", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipEllipseRows(c.box, size), c.rows);
    }
    EXPECT_EQ(ClipEllipseRows({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0}), IndexRange{});
}

}  // namespace
}  // namespace orbits
