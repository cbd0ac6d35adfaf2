#include "main_icon.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <tuple>

namespace orbits {
namespace {

// The desktop icon is a 32 × 32 picture of at most 16 colours; a drawing change that
// smooths edges or adds a shade must not quietly break that.
TEST(MainIcon, Is32By32InAtMost16ColoursAndShowsAnOrbit) {
    const Bitmap icon = MainIcon();
    ASSERT_EQ(icon.width(), 32);
    ASSERT_EQ(icon.height(), 32);
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const Color c = icon.pixel(x, y);
            colours.insert({c.red, c.green, c.blue});
        }
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_TRUE(colours.contains({255, 0, 0})) << "the red discs";
    EXPECT_TRUE(colours.contains({0, 0, 0})) << "the black line";
}

// The icon is a small orbit chart: five points joined by a black polyline, each with a red
// disc in a 6 × 6 box. Checked against that design, so that another drawing (or the same one
// moved, or a chart without its discs) fails: the segments' middles are black, the last disc,
// where no segment starts, is red right through its centre, each disc's left edge is outline,
// and everything away from the chart is white.
TEST(MainIcon, IsTheOrbitChartItIsDrawnFrom) {
    const Point points[] = {{3, 24}, {10, 7}, {16, 21}, {22, 5}, {28, 15}};
    const Bitmap icon = MainIcon();
    ASSERT_EQ(icon.width(), 32);
    ASSERT_EQ(icon.height(), 32);

    for (std::size_t i = 1; i < std::size(points); ++i) {
        SCOPED_TRACE(i);
        const Point from = points[i - 1], to = points[i];
        // Away from both discs, halfway along (within a pixel: the line's own rounding).
        const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
        int black = 0;
        for (int y = middle.y - 1; y <= middle.y + 1; ++y) {
            for (int x = middle.x - 1; x <= middle.x + 1; ++x) black += icon.pixel(x, y) == kBlack;
        }
        EXPECT_GE(black, 1) << "no line near " << middle.x << ", " << middle.y;
    }
    for (const Point& p : points) {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(icon.pixel(p.x - 3, p.y), kBlack) << "left edge of the disc";
        int red = 0;
        for (int y = p.y - 3; y < p.y + 3; ++y) {
            for (int x = p.x - 3; x < p.x + 3; ++x) red += icon.pixel(x, y) == kRed;
        }
        EXPECT_GE(red, 8) << "the disc's fill, less the lines across it";
    }
    const Point last = points[std::size(points) - 1];
    EXPECT_EQ(icon.pixel(last.x, last.y), kRed);
    EXPECT_EQ(icon.pixel(last.x - 1, last.y - 1), kRed);

    // Nothing beyond the discs' boxes: the margins around the chart are white.
    int painted = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool in_margin = y < 2 || y > 27 || x > 30;
            if (in_margin) {
                EXPECT_EQ(icon.pixel(x, y), kWhite) << x << ", " << y;
            }
            painted += icon.pixel(x, y) == kWhite ? 0 : 1;
        }
    }
    // Five discs of 32 pixels and four segments of some 15 pixels each: far from empty, far
    // from full.
    EXPECT_GT(painted, 150);
    EXPECT_LT(painted, 300);
}

}  // namespace
}  // namespace orbits
