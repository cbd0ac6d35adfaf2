#include "canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "image.h"

namespace orbits {
namespace {

constexpr Color kGreen{0, 160, 0};

// One character per pixel, one string per row: '.' white, '#' black, 'r' red, 'g' green.
std::vector<std::string> Picture(const Bitmap& bitmap) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.width(); ++x) {
            const Color color = bitmap.pixel(x, y);
            row += color == kWhite   ? '.'
                   : color == kBlack ? '#'
                   : color == kRed   ? 'r'
                   : color == kGreen ? 'g'
                                     : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

int CountPixels(const Bitmap& bitmap, Color color) {
    int count = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) count += bitmap.pixel(x, y) == color;
    }
    return count;
}

// A white bitmap with the given pixels black: what a line is expected to leave.
Bitmap WhiteWithBlack(int width, int height, const std::vector<Point>& black) {
    Bitmap bitmap(width, height, kWhite);
    for (const Point& p : black) bitmap.set_pixel(p.x, p.y, kBlack);
    return bitmap;
}

Bitmap DrawLine(int width, int height, Point from, Point to) {
    Canvas canvas(width, height);
    canvas.MoveTo(from);
    canvas.LineTo(to);
    EXPECT_EQ(canvas.pen_position(), to);
    return canvas.bitmap();
}

// True when every pixel of `small` equals the pixel of `large` at the same place shifted by
// `offset`: the small bitmap shows a window of the large one.
::testing::AssertionResult ShowsWindowOf(const Bitmap& small, const Bitmap& large, Point offset) {
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            if (!(small.pixel(x, y) == large.pixel(x + offset.x, y + offset.y))) {
                return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Bitmap, PacksRowsOfRgbWithoutPadding) {
    Bitmap bitmap(4, 3, kRed);
    EXPECT_EQ(CountPixels(bitmap, kRed), 12);
    bitmap.set_pixel(1, 2, Color{1, 2, 3});
    EXPECT_EQ(bitmap.row(2), bitmap.rgb() + 2 * 4 * 3);
    EXPECT_EQ(bitmap.row(2)[3], 1);
    EXPECT_EQ(bitmap.row(2)[4], 2);
    EXPECT_EQ(bitmap.row(2)[5], 3);
    EXPECT_EQ(bitmap.row(2)[6], 255);  // the next pixel is still red
    EXPECT_EQ(bitmap.pixel(1, 2), (Color{1, 2, 3}));
}

TEST(Bitmap, IgnoresWritesOutside) {
    Bitmap bitmap(4, 3, kRed);
    const Point outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {INT_MIN, INT_MAX}, {INT_MAX, 1}};
    for (const Point& p : outside) bitmap.set_pixel(p.x, p.y, kBlack);
    bitmap.FillRow(-1, INT_MIN, INT_MAX, kBlack);
    bitmap.FillRow(3, INT_MIN, INT_MAX, kBlack);
    bitmap.FillRow(1, INT_MIN, 0, kBlack);
    bitmap.FillRow(1, 4, INT_MAX, kBlack);
    EXPECT_EQ(bitmap, Bitmap(4, 3, kRed));
}

TEST(Canvas, FillRectIsHalfOpen) {
    constexpr int kSize = 8;
    struct Case {
        const char* name;
        Rect rect;
        Rect painted;  // the part inside the 8 x 8 bitmap; empty when nothing is painted
    };
    const Case cases[] = {
        {"3x2 inside", {2, 2, 5, 4}, {2, 2, 5, 4}},
        {"one pixel", {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"empty when left == right", {2, 2, 2, 4}, {}},
        {"empty when right < left", {5, 2, 2, 4}, {}},
        {"empty when top == bottom", {2, 3, 5, 3}, {}},
        {"empty when bottom < top", {2, 4, 5, 1}, {}},
        {"clipped at the left edge", {-3, 1, 2, 3}, {0, 1, 2, 3}},
        {"clipped at the right and bottom edges", {6, 6, 20, 20}, {6, 6, 8, 8}},
        {"the whole int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 8, 8}},
        {"inverted over the whole int range", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {}},
        {"entirely left", {-10, 0, 0, 8}, {}},
        {"entirely below", {0, 8, 8, 20}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(kSize, kSize);
        canvas.set_brush_color(kRed);
        canvas.MoveTo({3, 4});
        canvas.FillRect(c.rect);
        EXPECT_EQ(canvas.pen_position(), (Point{3, 4}));
        Bitmap expected(kSize, kSize, kWhite);
        for (int y = c.painted.top; y < c.painted.bottom; ++y) {
            expected.FillRow(y, c.painted.left, c.painted.right, kRed);
        }
        EXPECT_EQ(Picture(canvas.bitmap()), Picture(expected));
    }
}

TEST(Canvas, FillRectUsesTheBrushAsLastSet) {
    Canvas canvas(4, 1);
    canvas.set_brush_color(kGreen);
    canvas.FillRect({0, 0, 3, 1});
    canvas.set_brush_color(kRed);
    canvas.FillRect({1, 0, 2, 1});
    EXPECT_EQ(canvas.brush_color(), kRed);
    EXPECT_EQ(Picture(canvas.bitmap()), std::vector<std::string>{"grg."});
}

TEST(Canvas, LineToAlongAxesAndDiagonals) {
    struct Case {
        const char* name;
        Point from, to;
        std::vector<Point> painted;
    };
    const Case cases[] = {
        {"right", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"left", {6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {"down", {1, 1}, {1, 4}, {{1, 1}, {1, 2}, {1, 3}}},
        {"up", {1, 4}, {1, 1}, {{1, 4}, {1, 3}, {1, 2}}},
        {"down and right", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {"up and left", {4, 4}, {1, 1}, {{4, 4}, {3, 3}, {2, 2}}},
        {"up and right", {1, 4}, {4, 1}, {{1, 4}, {2, 3}, {3, 2}}},
        {"down and left", {4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}}},
        {"one step paints only the start", {3, 3}, {4, 3}, {{3, 3}}},
        {"to the pen position itself paints nothing", {3, 3}, {3, 3}, {}},
        // Halfway between two rows the pixel stays on the start's side, so swapping the ends
        // changes more than the unpainted pixel.
        {"halves go to the start's side", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"halves go to the start's side, reversed",
         {4, 2},
         {0, 0},
         {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Picture(DrawLine(8, 8, c.from, c.to)), Picture(WhiteWithBlack(8, 8, c.painted)));
    }
}

TEST(Canvas, LineToInEveryOctantAndBothDirections) {
    // The line from (0, 0) to (5, 2): the ideal row at columns 0..4 is 0, 0.4, 0.8, 1.2, 1.6,
    // no half anywhere, so each column has one nearest pixel whichever end the walk starts
    // from. Reversed, it paints the same pixels less the start plus the end.
    const Point end{5, 2};
    const std::vector<Point> forward = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
    const std::vector<Point> backward = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    // The eight symmetries of the square take that line into each octant: (a, b) goes to
    // (xa * a + xb * b, ya * a + yb * b). y grows downwards.
    struct Octant {
        const char* name;
        int xa, xb, ya, yb;
    };
    const Octant octants[] = {
        {"east-south-east", 1, 0, 0, 1},   {"south-south-east", 0, 1, 1, 0},
        {"south-south-west", 0, -1, 1, 0}, {"west-south-west", -1, 0, 0, 1},
        {"west-north-west", -1, 0, 0, -1}, {"north-north-west", 0, -1, -1, 0},
        {"north-north-east", 0, 1, -1, 0}, {"east-north-east", 1, 0, 0, -1},
    };
    const Point centre{10, 10};
    for (const Octant& o : octants) {
        SCOPED_TRACE(o.name);
        auto map = [&](Point p) {
            return Point{centre.x + o.xa * p.x + o.xb * p.y, centre.y + o.ya * p.x + o.yb * p.y};
        };
        auto map_all = [&](const std::vector<Point>& points) {
            std::vector<Point> mapped;
            for (const Point& p : points) mapped.push_back(map(p));
            return mapped;
        };
        {
            SCOPED_TRACE("forward");
            EXPECT_EQ(Picture(DrawLine(21, 21, centre, map(end))),
                      Picture(WhiteWithBlack(21, 21, map_all(forward))));
        }
        {
            SCOPED_TRACE("backward");
            EXPECT_EQ(Picture(DrawLine(21, 21, map(end), centre)),
                      Picture(WhiteWithBlack(21, 21, map_all(backward))));
        }
    }
}

TEST(Canvas, PolylineSegmentsMeetWithoutGaps) {
    {
        SCOPED_TRACE("closed square: every corner painted by the segment leaving it");
        Canvas canvas(8, 8);
        canvas.MoveTo({1, 1});
        for (const Point& p : {Point{6, 1}, Point{6, 6}, Point{1, 6}, Point{1, 1}}) {
            canvas.LineTo(p);
        }
        EXPECT_EQ(Picture(canvas.bitmap()), (std::vector<std::string>{
                                                "........",
                                                ".######.",
                                                ".#....#.",
                                                ".#....#.",
                                                ".#....#.",
                                                ".#....#.",
                                                ".######.",
                                                "........",
                                            }));
    }
    {
        // Steep segments of 2 columns over 5 rows; the last end (4, 7) stays unpainted.
        SCOPED_TRACE("open zigzag");
        Canvas canvas(5, 8);
        canvas.MoveTo({0, 7});
        canvas.LineTo({2, 2});
        canvas.LineTo({4, 7});
        EXPECT_EQ(canvas.pen_position(), (Point{4, 7}));
        EXPECT_EQ(Picture(canvas.bitmap()), (std::vector<std::string>{
                                                ".....",
                                                ".....",
                                                "..#..",
                                                "..#..",
                                                ".#.#.",
                                                ".#.#.",
                                                "#...#",
                                                "#....",
                                            }));
    }
}

TEST(Canvas, ClippedLinesPaintWhatTheWholeWalkPaintsInside) {
    // The large bitmap contains every line whole; the small one sees the window of it at
    // `offset`, and must show exactly the same pixels there.
    struct Case {
        const char* name;
        Point from, to;
    };
    std::vector<Case> cases = {
        {"through the left and right edges", {-30, 2}, {45, 9}},
        {"through the top and bottom edges", {3, -25}, {11, 40}},
        {"steep, entering at a corner", {-7, -20}, {20, 30}},
        {"shallow, leaving through the top", {-20, 11}, {50, -6}},
        {"ending on the edge", {-5, 5}, {0, 5}},
        {"starting just outside", {16, 3}, {2, 8}},
        {"crossing a corner only", {-3, 2}, {2, -3}},
    };
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int> x_coordinate(-40, 55), y_coordinate(-40, 51);
    for (int i = 0; i < 1000; ++i) {
        cases.push_back({"random",
                         {x_coordinate(random), y_coordinate(random)},
                         {x_coordinate(random), y_coordinate(random)}});
    }
    const Point offset{50, 50};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " (" << c.from.x << ", " << c.from.y
                                          << ") -> (" << c.to.x << ", " << c.to.y << ")");
        const Bitmap small = DrawLine(16, 12, c.from, c.to);
        const Bitmap large = DrawLine(120, 120, {c.from.x + offset.x, c.from.y + offset.y},
                                      {c.to.x + offset.x, c.to.y + offset.y});
        ASSERT_TRUE(ShowsWindowOf(small, large, offset));
    }
}

TEST(Canvas, ClippedLongLinesPaintWhatTheWholeWalkPaintsInside) {
    struct Case {
        const char* name;
        Point from, to;
    };
    const Case cases[] = {
        {"long and shallow", {-4000, 3}, {5000, 9}},
        {"long and shallow, reversed", {5000, 9}, {-4000, 3}},
        {"long and steep", {2, 6000}, {7, -3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point offset{std::max(-std::min(c.from.x, c.to.x), 0),
                           std::max(-std::min(c.from.y, c.to.y), 0)};
        // Large enough for the whole line and for the small bitmap's window.
        const int width = std::max({c.from.x, c.to.x, 9}) + offset.x + 1;
        const int height = std::max({c.from.y, c.to.y, 11}) + offset.y + 1;
        const Bitmap small = DrawLine(10, 12, c.from, c.to);
        const Bitmap large = DrawLine(width, height, {c.from.x + offset.x, c.from.y + offset.y},
                                      {c.to.x + offset.x, c.to.y + offset.y});
        EXPECT_TRUE(ShowsWindowOf(small, large, offset));
        EXPECT_GT(CountPixels(small, kBlack), 0);
    }
}

TEST(Canvas, LineToWithHugeCoordinates) {
    // Far from the bitmap the walk is known in closed form: over the 8 columns a line from
    // x = -2e9 to 2e9 rising 2 rows sits halfway, one row from its start.
    struct Case {
        const char* name;
        Point from, to;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        {"shallow across the int range",
         {-2000000000, 3},
         {2000000000, 5},
         {"........", "........", "........", "........", "########", "........"}},
        {"shallow across the int range, reversed",
         {2000000000, 5},
         {-2000000000, 3},
         {"........", "........", "........", "........", "########", "........"}},
        {"corner to corner of the int range",
         {INT_MIN, INT_MIN},
         {INT_MAX, INT_MAX},
         {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#.."}},
        {"rising diagonal",
         {-1000000000, 1000000005},
         {1000000000, -999999995},
         {".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
        {"vertical through the int range",
         {3, INT_MAX},
         {3, INT_MIN},
         {"...#....", "...#....", "...#....", "...#....", "...#....", "...#...."}},
        {"just below the bitmap",
         {INT_MIN, 6},
         {INT_MAX, 6},
         {"........", "........", "........", "........", "........", "........"}},
        {"far outside",
         {INT_MIN, INT_MIN},
         {INT_MIN, INT_MAX},
         {"........", "........", "........", "........", "........", "........"}},
        // Rising one row over 4000000010 columns from x = -2e9, the ideal row is exactly one
        // half at x = 5; the half stays on the start's side.
        {"one row up in the middle of the bitmap",
         {-2000000000, 0},
         {2000000010, 1},
         {"######..", "......##", "........", "........", "........", "........"}},
        {"one row up in the middle of the bitmap, reversed",
         {2000000010, 1},
         {-2000000000, 0},
         {"#####...", ".....###", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Picture(DrawLine(8, 6, c.from, c.to)), c.picture);
    }
}

TEST(Canvas, EllipseShapes) {
    struct Case {
        const char* name;
        Rect box;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        // Pixel centres at offsets +-1/2, +-3/2, +-5/2 from the centre; all but the four
        // corners (5/2, 5/2) lie within radius 3. The 4 x 4 middle is inside.
        {"6x6 disc",
         {2, 2, 8, 8},
         {
             "..........",
             "..........",
             "...####...",
             "..#rrrr#..",
             "..#rrrr#..",
             "..#rrrr#..",
             "..#rrrr#..",
             "...####...",
             "..........",
             "..........",
         }},
        {"1x1", {1, 1, 2, 2}, {"...", ".#.", "..."}},
        {"2x2", {1, 1, 3, 3}, {"....", ".##.", ".##.", "...."}},
        {"3x3: the corners lie inside",
         {1, 1, 4, 4},
         {".....", ".###.", ".#r#.", ".###.", "....."}},
        {"5x3", {1, 1, 6, 4}, {".......", "..###..", ".#rrr#.", "..###..", "......."}},
        {"3x5", {1, 1, 4, 6}, {".....", "..#..", ".#r#.", ".#r#.", ".#r#.", "..#..", "....."}},
        {"1x3: one column, no pixel with both side neighbours",
         {1, 1, 2, 4},
         {"...", ".#.", ".#.", ".#.", "..."}},
        {"empty when right == left", {2, 1, 2, 4}, {"....", "....", "....", "...."}},
        {"empty when bottom < top", {1, 3, 3, 1}, {"....", "....", "....", "...."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(static_cast<int>(c.picture[0].size()), static_cast<int>(c.picture.size()));
        canvas.set_brush_color(kRed);
        canvas.Ellipse(c.box);
        EXPECT_EQ(Picture(canvas.bitmap()), c.picture);
    }
}

TEST(Canvas, EllipseClippedAtTheEdges) {
    // The 6 x 6 disc cut by the bitmap's edges: the cut shows the fill, the outline stays where
    // the whole disc has it.
    struct Case {
        const char* name;
        Rect box;
        int width, height;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        {"centred on x = 0: the right half",
         {-3, 2, 3, 8},
         6,
         10,
         {"......", "......", "##....", "rr#...", "rr#...", "rr#...", "rr#...", "##....", "......",
          "......"}},
        {"cut by the bottom edge",
         {2, 2, 8, 8},
         10,
         5,
         {"..........", "..........", "...####...", "..#rrrr#..", "..#rrrr#.."}},
        {"centred on the top-left corner", {-3, -3, 3, 3}, 4, 4, {"rr#.", "rr#.", "##..", "...."}},
        {"centred on the first column past the right edge",
         {2, 0, 8, 6},
         5,
         6,
         {"...##", "..#rr", "..#rr", "..#rr", "..#rr", "...##"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(c.width, c.height);
        canvas.set_brush_color(kRed);
        canvas.Ellipse(c.box);
        EXPECT_EQ(Picture(canvas.bitmap()), c.picture);
    }
}

TEST(Canvas, EllipseWithHugeCoordinates) {
    // Near the middle of a 2e9-wide ellipse's edge the boundary runs straight for tens of
    // thousands of pixels, so the pixels on the box's edge are outline and the next are fill.
    struct Case {
        const char* name;
        Rect box;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        {"the whole int range",
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {"rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"}},
        {"left edge on column 0",
         {0, -1000000000, 2000000000, 1000000000},
         {"#rrrrrrr", "#rrrrrrr", "#rrrrrrr", "#rrrrrrr", "#rrrrrrr", "#rrrrrrr"}},
        {"left edge on column 1",
         {1, -1000000000, 2000000001, 1000000000},
         {".#rrrrrr", ".#rrrrrr", ".#rrrrrr", ".#rrrrrr", ".#rrrrrr", ".#rrrrrr"}},
        {"top edge on row 0",
         {-1000000000, 0, 1000000000, 2000000000},
         {"########", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"}},
        {"right edge on the last column",
         {-1999999992, -1000000000, 8, 1000000006},
         {"rrrrrrr#", "rrrrrrr#", "rrrrrrr#", "rrrrrrr#", "rrrrrrr#", "rrrrrrr#"}},
        {"far left",
         {INT_MIN, 0, INT_MIN + 6, 6},
         {"........", "........", "........", "........", "........", "........"}},
        {"far below",
         {0, INT_MAX - 6, 6, INT_MAX},
         {"........", "........", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 6);
        canvas.set_brush_color(kRed);
        canvas.Ellipse(c.box);
        EXPECT_EQ(Picture(canvas.bitmap()), c.picture);
    }
}

TEST(Canvas, ClippedEllipsesKeepTheirOutline) {
    // As for lines: the small bitmap must show exactly the window of the whole ellipse drawn
    // on a large bitmap.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> corner(-14, 27), size(0, 13);
    const Point offset{30, 30};
    for (int i = 0; i < 3000; ++i) {
        const int left = corner(random), top = corner(random);
        const Rect box{left, top, left + size(random), top + size(random)};
        SCOPED_TRACE(::testing::Message() << "box " << box.left << ", " << box.top << ", "
                                          << box.right << ", " << box.bottom);
        Canvas small(16, 12), large(80, 80);
        small.set_brush_color(kRed);
        large.set_brush_color(kRed);
        small.Ellipse(box);
        large.Ellipse(
            {box.left + offset.x, box.top + offset.y, box.right + offset.x, box.bottom + offset.y});
        ASSERT_TRUE(ShowsWindowOf(small.bitmap(), large.bitmap(), offset));
    }
}

TEST(Canvas, EllipseUsesTheBrushAndLeavesThePenAlone) {
    Canvas canvas(6, 3);
    canvas.set_brush_color(kGreen);
    canvas.MoveTo({0, 1});
    canvas.Ellipse({3, 0, 6, 3});
    EXPECT_EQ(canvas.pen_position(), (Point{0, 1}));
    canvas.LineTo({3, 1});
    EXPECT_EQ(Picture(canvas.bitmap()), (std::vector<std::string>{"...###", "####g#", "...###"}));
}

// A fill of the whole bitmap in the colour of the last whole fill repaints only what was drawn
// since. Whatever was drawn in between (lines and ellipses leaving the bitmap, rectangles in
// other colours, more than is worth repainting), the bitmap must come out all one colour.
TEST(Canvas, WholeFillAfterAnyDrawingLeavesOneColour) {
    constexpr int kWidth = 40, kHeight = 30;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-25, 65), op(0, 9), count(0, 60);
    const Color brushes[] = {kRed, kGreen, kBlack, kWhite};
    Canvas canvas(kWidth, kHeight);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const int ops = round % 10 == 9 ? 400 : count(random);  // now and then, far too many
        for (int i = 0; i < ops; ++i) {
            canvas.set_brush_color(brushes[random() % 4]);
            const Point a{coordinate(random), coordinate(random)};
            const Point b{coordinate(random), coordinate(random)};
            switch (op(random)) {
                case 0:
                    canvas.FillRect({a.x, a.y, b.x, b.y});
                    break;
                case 1:
                case 2:
                case 3:
                    canvas.Ellipse({a.x, a.y, a.x + b.x / 4, a.y + b.y / 4});
                    break;
                case 4:
                    canvas.MoveTo(a);
                    break;
                default:
                    canvas.LineTo(a);
                    break;
            }
        }
        const Color ground = round % 7 == 6 ? kGreen : kWhite;
        canvas.set_brush_color(ground);
        canvas.FillRect({round % 3 == 0 ? -5 : 0, 0, kWidth, kHeight + round % 2});
        ASSERT_EQ(canvas.bitmap(), Bitmap(kWidth, kHeight, ground));
    }
}

// An ellipse keeps the shape of the last box size it drew: drawing boxes of changing sizes in
// turn on one canvas, cleared in between, must give what each gives on a canvas of its own.
TEST(Canvas, EllipsesOfChangingSizesDrawAsOnAFreshCanvas) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> corner(-8, 20), size(0, 9);
    Canvas shared(16, 12);
    for (int i = 0; i < 2000; ++i) {
        const int left = corner(random), top = corner(random);
        const int width = i % 3 == 0 ? 6 : size(random), height = i % 3 == 0 ? 6 : size(random);
        const Rect box{left, top, left + width, top + height};
        SCOPED_TRACE(::testing::Message() << "box " << box.left << ", " << box.top << ", "
                                          << box.right << ", " << box.bottom);
        shared.set_brush_color(kWhite);
        shared.FillRect({0, 0, 16, 12});
        shared.set_brush_color(kRed);
        shared.Ellipse(box);
        Canvas fresh(16, 12);
        fresh.set_brush_color(kRed);
        fresh.Ellipse(box);
        ASSERT_EQ(shared.bitmap(), fresh.bitmap());
    }
}

TEST(TImage, SurfaceIsCreatedWhiteAtTheSizeOfTheFirstRequest) {
    TImage image(862, 606);
    EXPECT_EQ(image.canvas(), nullptr);
    image.SetBounds(40, 30);
    EXPECT_EQ(image.canvas(), nullptr);

    Canvas& canvas = image.EnsureCanvas();
    ASSERT_NE(image.canvas(), nullptr);
    EXPECT_EQ(image.canvas(), &canvas);
    EXPECT_EQ(image.canvas()->bitmap(), Bitmap(40, 30, kWhite));
}

TEST(TImage, SurfaceKeepsItsSizeAndPicture) {
    TImage image(40, 30);
    Canvas& canvas = image.EnsureCanvas();
    canvas.set_brush_color(kRed);
    canvas.FillRect({0, 0, 1, 1});

    image.SetBounds(100, 80);
    EXPECT_EQ(image.Width(), 100);
    EXPECT_EQ(image.Height(), 80);
    Canvas& again = image.EnsureCanvas();
    EXPECT_EQ(&again, &canvas);
    EXPECT_EQ(again.brush_color(), kRed);
    ASSERT_NE(image.canvas(), nullptr);
    EXPECT_EQ(image.canvas()->bitmap().width(), 40);
    EXPECT_EQ(image.canvas()->bitmap().height(), 30);
    EXPECT_EQ(image.canvas()->bitmap().pixel(0, 0), kRed);
    EXPECT_EQ(CountPixels(image.canvas()->bitmap(), kRed), 1);
}

}  // namespace
}  // namespace orbits
