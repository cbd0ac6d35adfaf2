#include "key_cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_device.h"

namespace orbits {
namespace {

using testing::FakeDevice;

struct Program {
    TImage image{862, 606};
    FakeDevice device;
    TextOutput output{device};
    KeyCycle cycle{image, output};
    Program() { cycle.Start(); }
};

// The start of line `index` of the trace, each line being 31 bytes with its line end.
std::string LineAt(const std::string& trace, std::size_t index) {
    return trace.substr(index * 31, 29);
}

TEST(KeyCycle, MapsCycleHalfTurnDoublingShift) {
    Program program;
    const std::int32_t expected[] = {1, 2, 0, 1, 2, 0, 1};
    for (const std::int32_t next : expected) {
        program.cycle.RunKey();
        EXPECT_EQ(program.cycle.MapSelector, next);
    }
}

TEST(KeyCycle, ThirdKeyLeavesTheSeedAtItsNinetiethDraw) {
    Program program;
    for (int key = 0; key < 3; ++key) program.cycle.RunKey();
    RandomSource expected;
    for (int draw = 0; draw < 1 + 1 + 1 + 87; ++draw) expected.NextRandom();
    EXPECT_EQ(program.cycle.random.RandomSeed, expected.RandomSeed);
}

TEST(KeyCycle, SecondRunCollapsesToOne) {
    Program program;
    program.cycle.RunKey();
    ASSERT_EQ(program.output.Close(), kNoError);
    const std::size_t first = program.device.received.size();
    program.cycle.RunKey();
    ASSERT_EQ(program.output.Close(), kNoError);
    const std::string second = program.device.received.substr(first);
    ASSERT_EQ(second.size(), 87u * 31 + 2);
    // Start 134775814 × 2^-32 has one trailing zero bit: its 30th iterate is 0.5.
    EXPECT_EQ(LineAt(second, 29), " 29 :  5.00000000000000E-0001");
    for (std::size_t index = 30; index < 87; ++index) {
        EXPECT_EQ(LineAt(second, index).substr(6), " 1.00000000000000E+0000") << index;
    }
    // The doubling run ends on the top edge.
    EXPECT_EQ(program.image.canvas()->pen_position(), (Point{860, 0}));
}

// Skipping keys leaves the map and the random source where running them does, from each map,
// on images whose runs have 1, 87 and 1001 steps.
TEST(KeyCycle, SkippedKeysEndWhereRunKeysEnd) {
    for (const int width : {0, 862, 10000}) {
        for (int before = 0; before < 3; ++before) {
            for (const std::int64_t count : {0, 1, 2, 3, 4, 7}) {
                SCOPED_TRACE(::testing::Message() << "width " << width << ", " << before
                                                  << " keys run, " << count << " skipped");
                TImage image(width, 10);
                FakeDevice device;
                device.keep_bytes = false;
                TextOutput output(device);
                KeyCycle run(image, output, Plotting::kNone);
                run.Start();
                for (int key = 0; key < before; ++key) run.RunKey();
                KeyCycle skip = run;
                for (std::int64_t key = 0; key < count; ++key) run.RunKey();
                skip.SkipKeys(count);
                EXPECT_EQ(skip.MapSelector, run.MapSelector);
                EXPECT_EQ(skip.random.RandomSeed, run.random.RandomSeed);
            }
        }
    }
}

// The same with the runs orbits-trace's options choose: a chosen map on every key, a chosen start
// that draws nothing, a number of steps of their own whatever the image.
TEST(KeyCycle, SkippedKeysEndWhereRunKeysEndWithChosenRuns) {
    RunChoice shift_from_half;
    shift_from_half.map = kShiftMap;
    shift_from_half.start = ChosenStart{0.5, Fraction{1, 2}};
    shift_from_half.steps = 30;
    RunChoice start_only;
    start_only.start = ChosenStart{0.1, Fraction{1, 10}};
    RunChoice doubling_steps;
    doubling_steps.map = kDoublingMap;
    doubling_steps.steps = 5;
    RunChoice shift_drawn;
    shift_drawn.map = kShiftMap;
    const RunChoice choices[] = {shift_from_half, start_only, doubling_steps, shift_drawn};
    for (std::size_t c = 0; c < std::size(choices); ++c) {
        for (int before = 0; before < 3; ++before) {
            for (const std::int64_t count : {0, 1, 2, 3, 4, 7}) {
                SCOPED_TRACE(::testing::Message() << "choice " << c << ", " << before
                                                  << " keys run, " << count << " skipped");
                TImage image(862, 10);
                FakeDevice device;
                device.keep_bytes = false;
                TextOutput output(device);
                KeyCycle run(image, output, Plotting::kNone, TraceFormat::kTrace, choices[c]);
                run.Start();
                for (int key = 0; key < before; ++key) run.RunKey();
                KeyCycle skip = run;
                for (std::int64_t key = 0; key < count; ++key) run.RunKey();
                skip.SkipKeys(count);
                EXPECT_EQ(skip.MapSelector, run.MapSelector);
                EXPECT_EQ(skip.random.RandomSeed, run.random.RandomSeed);
            }
        }
    }
}

TEST(KeyCycle, FailedRunKeepsTheMapAndItsDraws) {
    Program program;
    program.device.character_device = true;  // every line goes out as it ends
    program.cycle.RunKey();
    program.cycle.RunKey();  // the shift map is next
    const std::size_t written = program.device.received.size();
    program.device.accept_bytes = written + 100;  // room for three lines, then the disk is full

    RandomSource before = program.cycle.random;
    EXPECT_THROW(program.cycle.RunKey(), EInOutError);
    EXPECT_EQ(program.cycle.MapSelector, kShiftMap) << "the next key repeats the map";
    // The start value and the four steps computed up to the failing line were drawn.
    for (int draw = 0; draw < 5; ++draw) before.NextRandom();
    EXPECT_EQ(program.cycle.random.RandomSeed, before.RandomSeed);

    program.device.accept_bytes = std::string::npos;
    program.cycle.RunKey();
    EXPECT_EQ(program.cycle.MapSelector, kHalfTurnMap);
}

}  // namespace
}  // namespace orbits
