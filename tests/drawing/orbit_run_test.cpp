#include "orbit_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_device.h"
#include "support/trace_lines.h"
#include "trace_line.h"

namespace orbits {
namespace {

using testing::FakeDevice;

using testing::Lines;

// Selector 99 applies no map: every iterate of a value in [0, 1] is the value itself, which
// makes the plotted row of a value easy to see.
constexpr std::int32_t kNoMap = 99;

struct OrbitRun {
    explicit OrbitRun(int width = 862, int height = 606) : image(width, height) {}
    TImage image;
    FakeDevice device;
    TextOutput output{device};
    RandomSource random;

    void Draw(std::int32_t selector, double x0) {
        ClearImage(image);
        DrawOrbit(image, output, random, selector, x0);
        ASSERT_EQ(output.Close(), kNoError);
    }
};

TEST(WriteTraceLine, PadsTheIndexToThreeColumnsAndWidensBeyond) {
    struct Case {
        int index;
        const char* start;
    };
    const Case cases[] = {{0, "  0 : "},     {9, "  9 : "},       {86, " 86 : "}, {999, "999 : "},
                          {1000, "1000 : "}, {12345, "12345 : "}, {-7, " -7 : "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FakeDevice device;
        TextOutput output(device);
        WriteTraceLine(output, c.index, 0.5);
        ASSERT_EQ(output.Close(), kNoError);
        EXPECT_EQ(device.received, std::string(c.start) + " 5.00000000000000E-0001\r\n");
    }
}

TEST(DrawOrbit, FirstRunOfAProgramRun) {
    OrbitRun run;
    run.Draw(kHalfTurnMap, 0x1p-32);
    const std::vector<std::string> lines = Lines(run.device.received);
    ASSERT_EQ(lines.size(), 88u) << "87 steps and the empty line";
    EXPECT_EQ(lines[0], "  0 :  5.00000000232831E-0001");
    EXPECT_EQ(lines[1], "  1 :  2.32830643653870E-0010");
    EXPECT_EQ(lines[85], " 85 :  2.32830643653870E-0010");
    EXPECT_EQ(lines[86], " 86 :  5.00000000232831E-0001");
    EXPECT_EQ(lines[87], "");
    EXPECT_EQ(run.random.RandomSeed, 0u) << "the half-turn map draws nothing";
    // The last point is step 86 at x = 860, value 0.5 + 2^-32: (0.5 - 2^-32) × 606 rounds
    // to 303.
    EXPECT_EQ(run.image.canvas()->pen_position(), (Point{860, 303}));
}

TEST(DrawOrbit, StepCountFollowsTheImageWidth) {
    struct Case {
        int width;
        std::size_t steps;
    };
    const Case cases[] = {{0, 1}, {9, 1}, {10, 2}, {862, 87}, {869, 87}, {870, 88}, {1260, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        OrbitRun run(c.width, 50);
        run.Draw(kNoMap, 0.5);
        const std::vector<std::string> lines = Lines(run.device.received);
        ASSERT_EQ(lines.size(), c.steps + 1);
        EXPECT_EQ(lines.back(), "");
        EXPECT_EQ(run.image.canvas()->pen_position().x, static_cast<int>(c.steps - 1) * PlotStep);
    }
}

// Every run on an image is as long as RunTextLengthOfSteps says, whatever its map and values:
// the index field widens at step 1000 and again at step 10000.
TEST(RunTextLengthOfSteps, IsWhatEveryRunWrites) {
    for (const int width : {0, 9, 10, 862, 9999, 10000, 10009, 16384, 100000}) {
        SCOPED_TRACE(width);
        FakeDevice device;
        TextOutput output(device);
        RandomSource random;
        for (const std::int32_t selector : {kHalfTurnMap, kDoublingMap, kShiftMap}) {
            const std::size_t before = device.received.size();
            TraceOrbit(StepsForWidth(width), output, random, selector, random.NextRandom(),
                       nullptr);
            ASSERT_EQ(output.Close(), kNoError);
            EXPECT_EQ(static_cast<std::int64_t>(device.received.size() - before),
                      RunTextLengthOfSteps(StepsForWidth(width)));
        }
    }
}

TEST(DrawOrbit, RowOfAValueRoundsHalvesToEven) {
    struct Case {
        const char* name;
        double value;
        int height;
        int row;
    };
    const Case cases[] = {
        {"1 is the top row", 1.0, 606, 0},
        {"0 is the first row below", 0.0, 606, 606},
        {"0.25: 454.5 goes down to the even 454", 0.25, 606, 454},
        {"0.75: 151.5 goes up to the even 152", 0.75, 606, 152},
        {"0.5 + 2^-32 on 606", 0.5 + 0x1p-32, 606, 303},
        {"2^-32 on 606 rounds to the bottom", 0x1p-32, 606, 606},
        {"just below a half rounds down", 0.75 + 0x1p-32, 2, 0},
        {"zero height", 0.3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitRun run(862, c.height);
        run.Draw(kNoMap, c.value);
        EXPECT_EQ(run.image.canvas()->pen_position(), (Point{860, c.row}));
    }
}

TEST(DrawOrbit, PlotsADiscAtEveryPointOverTheSegmentThatEndsThere) {
    OrbitRun run(100, 100);
    run.Draw(kNoMap, 0.5);  // every point at row 50: a horizontal polyline
    const Bitmap& bitmap = run.image.canvas()->bitmap();
    for (int x = 0; x < 100; x += PlotStep) {
        SCOPED_TRACE(x);
        // The red inside of the disc, away from the polyline's row.
        EXPECT_EQ(bitmap.pixel(x + 1, 48), kRed);
        EXPECT_EQ(bitmap.pixel(x + 1, 51), kRed);
        // The next segment, drawn after this disc, crosses it.
        EXPECT_EQ(bitmap.pixel(x + 1, 50), kBlack);
        // Halfway between discs the line is black and one pixel thick.
        EXPECT_EQ(bitmap.pixel(x + 5, 50), kBlack);
        EXPECT_EQ(bitmap.pixel(x + 5, 49), kWhite);
        EXPECT_EQ(bitmap.pixel(x + 5, 51), kWhite);
    }
    // The last disc, at x = 100 just outside, covers the end of the last segment.
    EXPECT_EQ(bitmap.pixel(99, 50), kRed);
    EXPECT_EQ(bitmap.pixel(98, 48), kRed);
    EXPECT_EQ(run.image.canvas()->brush_color(), kRed) << "the brush stays red after a run";
}

TEST(ClearImage, CreatesTheSurfaceOnceAndWhitensIt) {
    TImage image(30, 20);
    EXPECT_EQ(image.canvas(), nullptr);
    ClearImage(image);
    ASSERT_NE(image.canvas(), nullptr);
    image.EnsureCanvas().set_brush_color(kRed);
    image.EnsureCanvas().FillRect({0, 0, 30, 20});
    image.SetBounds(60, 40);  // the surface keeps the size it was made with
    ClearImage(image);
    const Bitmap& bitmap = image.canvas()->bitmap();
    ASSERT_EQ(bitmap.width(), 30);
    ASSERT_EQ(bitmap.height(), 20);
    EXPECT_EQ(bitmap, Bitmap(30, 20, kWhite));
}

TEST(DrawOrbit, FailedWriteLeavesAtOnce) {
    // A character device writes every line as it ends; the disk is full after three lines
    // (29 characters and the line end each), so the fourth line's write fails.
    constexpr std::size_t kLine = 31;
    OrbitRun run;
    run.device.character_device = true;
    run.device.accept_bytes = 3 * kLine;
    ClearImage(run.image);
    RandomSource before = run.random;
    try {
        DrawOrbit(run.image, run.output, run.random, kShiftMap, 0.25);
        FAIL() << "the run should fail";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode, kDiskFull);
        EXPECT_STREQ(error.what(), "Disk full");
    }
    EXPECT_EQ(Lines(run.device.received).size(), 3u) << "no empty line";
    // Steps 0 to 3 were computed (one draw each), step 3 was not plotted.
    for (int i = 0; i < 4; ++i) before.NextRandom();
    EXPECT_EQ(run.random.RandomSeed, before.RandomSeed);
    EXPECT_EQ(run.image.canvas()->pen_position().x, 2 * PlotStep);
    EXPECT_NO_THROW(run.output.CheckIoResult()) << "the check clears the code";
}

TEST(DrawOrbit, FailedEmptyLineIsReported) {
    OrbitRun run(5, 10);  // one step
    run.device.character_device = true;
    run.device.accept_bytes = 31;
    ClearImage(run.image);
    EXPECT_THROW(DrawOrbit(run.image, run.output, run.random, kNoMap, 0.5), EInOutError);
    EXPECT_EQ(run.device.received, "  0 :  5.00000000000000E-0001\r\n");
}

}  // namespace
}  // namespace orbits
