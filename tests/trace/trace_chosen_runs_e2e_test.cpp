// orbits-trace --map, --start and --steps, the real program on real files and terminals: what
// each option does to the rows, that the start is read as the number typed, that a bad value
// costs one line and nothing written, and the width of the picture the steps ask for.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "trace_process.h"

namespace orbits {
namespace {

using testing::ReadFile;
using testing::Result;
using testing::RunTrace;
using testing::TempDir;
using testing::ToDescriptor;
using testing::ToFile;

// The rows of a CSV, without their line ends, the header first.
std::vector<std::string> Rows(const std::string& csv) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < csv.size()) {
        const std::size_t end = csv.find("\r\n", at);
        if (end == std::string::npos) break;
        rows.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    return rows;
}

// Field `index` (from 0) of a row whose only quoted field is the text, which has no comma.
std::string Field(const std::string& row, int index) {
    std::stringstream fields(row);
    std::string field;
    for (int i = 0; i <= index; ++i) std::getline(fields, field, ',');
    return field;
}

// The bits of 0.1's double after the point: 0.0001 1001 ... 1001 101, its last 1 at 2^-55.
std::string BitsOfTheTenth() {
    std::string bits = "0001";
    for (int i = 0; i < 12; ++i) bits += "1001";
    return bits + "101";
}

class TraceChosenRuns : public ::testing::Test {
protected:
    TempDir dir;
    std::string out = dir / "out";

    std::string Trace(const std::vector<std::string>& arguments) {
        const Result result = RunTrace(arguments, ToFile(out));
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        EXPECT_EQ(result.stderr_text, "");
        return ReadFile(out);
    }
};

// The classroom's run: the double nearest 0.1 doubled. Its bits move up a place a step, it
// reaches 1 at step 54 (its last 1 is 55 places down) and stays; the true orbit of 1/10 goes
// round 1/5, 2/5, 4/5, 3/5 for ever. k only where the value is a multiple of 2^-32.
TEST_F(TraceChosenRuns, DoublingTheTenthRunsOutOfDigitsWhileTheTrueOrbitCycles) {
    const std::vector<std::string> rows =
        Rows(Trace({"--map", "doubling", "--start", "0.1", "--steps", "60", "--format", "csv"}));
    ASSERT_EQ(rows.size(), 61u);
    EXPECT_EQ(rows[0], "key,map,step,k,value,text,start,bits,exact");
    EXPECT_EQ(rows[1], "1,doubling,0,,0.2,\" 2.00000000000000E-0001\",0.1,0." +
                           BitsOfTheTenth().substr(1) + ",1/5");
    EXPECT_EQ(rows[54], "1,doubling,53,2147483648,0.5,\" 5.00000000000000E-0001\",0.1,0.1,2/5");
    const char* cycle[] = {"1/5", "2/5", "4/5", "3/5"};
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        const std::string& row = rows[static_cast<std::size_t>(step) + 1];
        EXPECT_EQ(Field(row, 2), std::to_string(step));
        EXPECT_EQ(Field(row, 6), "0.1");
        EXPECT_EQ(Field(row, 8), cycle[step % 4]);
        // Doubling moves the bits up one place: 55 - (step + 1) places are left.
        const std::string bits = Field(row, 7);
        if (step >= 54) {
            EXPECT_EQ(bits, "1");
            EXPECT_EQ(Field(row, 3), "4294967296");
        } else {
            EXPECT_EQ(bits.size(), 2u + 55u - static_cast<std::size_t>(step + 1));
            EXPECT_EQ(Field(row, 3).empty(), step < 22);  // 55 - 33 = 22: within 32 places
        }
    }
    // The trace says the same values in its own lines.
    const std::string trace = Trace({"--map", "doubling", "--start", "0.1", "--steps", "60"});
    EXPECT_NE(trace.find("\r\n 53 :  5.00000000000000E-0001\r\n 54 :  1.00000000000000E+0000\r\n"),
              std::string::npos);
    EXPECT_TRUE(trace.ends_with(" 59 :  1.00000000000000E+0000\r\n\r\n"));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 61);
}

// --start with no --map: the maps still go in turn, each key from the same start and no draw
// made for it; 1/3 is one third exactly, its double a little below.
TEST_F(TraceChosenRuns, EveryKeyStartsFromTheNumberTyped) {
    const std::vector<std::string> rows =
        Rows(Trace({"--keys", "4", "--start", "1/3", "--steps", "3", "--format", "csv"}));
    // Worked out in exact binary fractions: the double of 1/3 is 0.0101...01 with its last 1
    // 54 places down; half a turn ties at the 54th place and rounds to even, down, to 52 places.
    const std::string pairs = [] {
        std::string ones;
        for (int i = 0; i < 26; ++i) ones += "01";
        return ones;
    }();  // 52 digits
    struct Row {
        const char* map;
        const char* value;
        std::string bits;
        const char* exact;
    };
    const Row expected[] = {
        {"half-turn", "0.8333333333333333", "0.11" + pairs.substr(2), "5/6"},
        {"half-turn", "0.33333333333333326", "0." + pairs, "1/3"},
        {"half-turn", "0.8333333333333333", "0.11" + pairs.substr(2), "5/6"},
        {"doubling", "0.6666666666666666", "0.1" + pairs, "2/3"},
        {"doubling", "0.33333333333333326", "0." + pairs, "1/3"},
        {"doubling", "0.6666666666666665", "0.1" + pairs.substr(2), "2/3"},
    };
    ASSERT_EQ(rows.size(), 13u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(rows[i + 1]);
        EXPECT_EQ(Field(rows[i + 1], 0), std::to_string(i / 3 + 1));
        EXPECT_EQ(Field(rows[i + 1], 1), expected[i].map);
        EXPECT_EQ(Field(rows[i + 1], 2), std::to_string(i % 3));
        EXPECT_EQ(Field(rows[i + 1], 3), "");
        EXPECT_EQ(Field(rows[i + 1], 4), expected[i].value);
        EXPECT_EQ(Field(rows[i + 1], 6), "0.3333333333333333");
        EXPECT_EQ(Field(rows[i + 1], 7), expected[i].bits);
        EXPECT_EQ(Field(rows[i + 1], 8), expected[i].exact);
    }
    // Key 3 runs the shift map, whose arithmetic has no true orbit beside it; key 4 is key 1
    // again, from the same start.
    EXPECT_EQ(Field(rows[7], 1), "shift");
    EXPECT_TRUE(rows[7].ends_with(",")) << rows[7];
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(rows[static_cast<std::size_t>(10 + step)].substr(1),
                  rows[static_cast<std::size_t>(1 + step)].substr(1));
    }
}

// With a start chosen, the source draws no start values: the shift map's bits are its draws
// from the first, one a step, the first 16 of them the whole value after 16 steps from 0.
TEST_F(TraceChosenRuns, ShiftBitsComeFromTheSourcesBeginning) {
    std::uint32_t seed = 0;
    std::string draws;
    for (int i = 0; i < 32; ++i) {
        seed = seed * 134775813u + 1u;
        draws += seed > 0x80000000u ? '1' : '0';
    }
    const auto trimmed = [](std::string bits) {
        bits.erase(bits.find_last_of('1') + 1);
        return "0." + bits;
    };
    const std::vector<std::string> rows = Rows(Trace(
        {"--map", "shift", "--start", "0", "--steps", "16", "--keys", "2", "--format", "csv"}));
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_EQ(Field(rows[16], 7), trimmed(draws.substr(0, 16)));
    EXPECT_EQ(Field(rows[32], 7), trimmed(draws.substr(16, 16)));
    EXPECT_EQ(Field(rows[32], 0), "2");
    EXPECT_EQ(Field(rows[32], 1), "shift");
}

// --map alone: every key runs it, each from a start drawn as the window draws them.
TEST_F(TraceChosenRuns, AChosenMapRunsOnEveryKey) {
    const std::string csv = Trace({"--map", "doubling", "--keys", "3", "--format", "csv"});
    const std::vector<std::string> rows = Rows(csv);
    ASSERT_EQ(rows.size(), 1u + 3 * 87);
    for (std::size_t i = 1; i < rows.size(); ++i) ASSERT_EQ(Field(rows[i], 1), "doubling");
    // Key 1 starts from the first draw, 2^-32: step s is 2^(s + 1 - 32), 1 from step 31.
    EXPECT_EQ(rows[1],
              "1,doubling,0,2,4.656612873077393e-10,\" 4.65661287307739E-0010\","
              "2.3283064365386963e-10,0." +
                  std::string(30, '0') + "1,1/2147483648");
    EXPECT_EQ(rows[32],
              "1,doubling,31,4294967296,1,\" 1.00000000000000E+0000\","
              "2.3283064365386963e-10,1,1");
    // Key 2 from the second draw, 134775814 / 2^32, as the window's second key.
    EXPECT_EQ(Field(rows[88], 6), "0.031379939522594213");
}

// The threads (a file) and the lines (a terminal) write the same bytes with the new options,
// for many keys and for runs too long for the threads.
TEST_F(TraceChosenRuns, FileAndTerminalGetTheSameBytes) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--keys", "300", "--map", "doubling", "--start", "1/3",
                                   "--format", "csv"},
          std::vector<std::string>{"--keys", "200", "--start", "0.1", "--steps", "200"},
          std::vector<std::string>{"--keys", "2", "--map", "shift", "--steps", "20000", "--format",
                                   "csv"}}) {
        SCOPED_TRACE(arguments[1] + " " + arguments[3]);
        const std::string expected = Trace(arguments);
        const testing::Terminal pty = testing::OpenRawTerminal();
        ASSERT_GE(pty.master, 0);
        const pid_t reader = testing::StartChild([&] {
            close(pty.terminal);
            testing::CopyToFile(pty.master, dir / "tty");
        });
        close(pty.master);
        const Result result = RunTrace(arguments, ToDescriptor(pty.terminal));
        close(pty.terminal);
        waitpid(reader, nullptr, 0);
        ASSERT_EQ(result.status, 0) << result.stderr_text;
        EXPECT_TRUE(ReadFile(dir / "tty") == expected);
    }
}

// Every bad value: its line, status 2, and nothing written, neither the trace nor a picture.
TEST_F(TraceChosenRuns, BadValuesGetOneLineAndNothingIsWritten) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--map", "cubic"}, "--map wants half-turn, doubling or shift, not 'cubic'"},
        {{"--map"}, "--map needs a value"},
        {{"--start", "abc"},
         "--start wants a decimal (0.1, .5, 1e-3) or a fraction of whole numbers (1/3) in "
         "[0, 1], not 'abc'"},
        {{"--start", "-0.5"},
         "--start wants a decimal (0.1, .5, 1e-3) or a fraction of whole numbers (1/3) in "
         "[0, 1], not '-0.5'"},
        {{"--start", "1.5"}, "--start '1.5' is not in [0, 1]"},
        {{"--start=4/3"}, "--start '4/3' is not in [0, 1]"},
        {{"--start", "1/0"}, "--start '1/0' divides by zero"},
        {{"--start", "1e-30"},
         "--start '1e-30' is too precise: in lowest terms its denominator must be at most 2^61 "
         "(a decimal with up to 18 digits after the point is)"},
        {{"--start", "1/18446744073709551616"},
         "--start '1/18446744073709551616' is too precise: in lowest terms its denominator must "
         "be at most 2^61 (a decimal with up to 18 digits after the point is)"},
        {{"--steps", "0"}, "--steps wants a whole number from 1 to 1000000, not '0'"},
        {{"--steps", "1000001"}, "--steps wants a whole number from 1 to 1000000, not '1000001'"},
        {{"--steps", "-5"}, "--steps wants a whole number from 1 to 1000000, not '-5'"},
        {{"--steps", "1640", "--picture", "PICTURE"},
         "--steps 1640 needs a picture 16392 pixels wide, more than the largest side, 16384: "
         "give --size, or at most 1639 steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"--keys", "2", "--format", "csv"};
        for (const std::string& argument : c.arguments) {
            arguments.push_back(argument == "PICTURE" ? dir / "p.png" : argument);
        }
        const Result result = RunTrace(arguments, ToFile(out));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.stderr_text, "orbits-trace: " + c.message + " (see --help)\n");
        EXPECT_EQ(ReadFile(out), "");
        EXPECT_NE(access((dir / "p.png").c_str(), F_OK), 0);
    }
    // The sentinel: the largest good values of the same options run.
    EXPECT_EQ(
        RunTrace({"--steps", "1639", "--start", "1", "--map", "shift", "--picture", dir / "p.png"},
                 ToFile(out))
            .status,
        0);
    EXPECT_EQ(ReadPng(dir / "p.png")->width(), 16382);
}

// The picture is as wide as the steps need at 10 pixels a step, 606 high: 87 steps give the
// window's own picture, pixel for pixel; --size still wins.
TEST_F(TraceChosenRuns, PictureIsAsWideAsTheSteps) {
    ASSERT_EQ(Trace({"--picture", dir / "window.png"}).size(), 2699u);
    Trace({"--steps", "87", "--picture", dir / "steps.png"});
    const std::optional<Bitmap> window = ReadPng(dir / "window.png");
    const std::optional<Bitmap> steps = ReadPng(dir / "steps.png");
    ASSERT_TRUE(window && steps);
    EXPECT_EQ(window->width(), 862);
    EXPECT_TRUE(*steps == *window);

    Trace({"--steps", "5", "--map", "doubling", "--start", ".5", "--picture", dir / "five.png"});
    const std::optional<Bitmap> five = ReadPng(dir / "five.png");
    ASSERT_TRUE(five);
    EXPECT_EQ(five->width(), 42);
    EXPECT_EQ(five->height(), 606);
    // Every step at 1, the top row: the disc of the last step reaches the right edge.
    EXPECT_EQ(five->pixel(41, 0), kRed);

    Trace({"--steps", "5", "--size", "100x50", "--picture", dir / "sized.png"});
    const std::optional<Bitmap> sized = ReadPng(dir / "sized.png");
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->width(), 100);
    EXPECT_EQ(sized->height(), 50);
}

}  // namespace
}  // namespace orbits
