// The program's own window, Form1, on the in-memory system: what a user of the window meets,
// checked against the key cycle as orbits-trace runs it, without a display.

#include "main_window.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "csv_row.h"
#include "key_cycle.h"
#include "main_icon.h"
#include "memory_platform.h"
#include "memory_window.h"
#include "support/fake_device.h"

namespace orbits {
namespace {

using memory::MemoryWindow;

// What orbits-trace writes and saves for `keys` keys on an image of `size`, the draws of
// `draws_before` failed runs consumed first.
struct Companion {
    Companion(int keys, Size size, int draws_before = 0)
        : image(size.width, size.height),
          output(device),
          cycle(image, output, Plotting::kLatestRun) {
        cycle.Start();
        for (int draw = 0; draw < draws_before; ++draw) cycle.random.NextRandom();
        for (int key = 0; key < keys; ++key) cycle.RunKey();
        output.Close();
        cycle.DrawLatestRun();
    }
    const std::string& trace() const { return device.received; }
    const Bitmap& picture() const { return image.canvas()->bitmap(); }

    TImage image;
    testing::FakeDevice device;
    TextOutput output;
    KeyCycle cycle;
};

// What orbits-trace --format csv writes for `keys` keys on an image `width` wide.
std::string CompanionCsv(int keys, int width, int draws_before = 0) {
    TImage image(width, 1);
    testing::FakeDevice device;
    TextOutput output(device);
    KeyCycle cycle(image, output, Plotting::kNone, TraceFormat::kCsv);
    cycle.Start();
    for (int draw = 0; draw < draws_before; ++draw) cycle.random.NextRandom();
    WriteCsvHeader(output);
    for (int key = 0; key < keys; ++key) cycle.RunKey();
    output.Close();
    return device.received;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        memory::ResetPlatform();
        memory::ResetScreen();
    }

    // Form1, its trace on the in-memory standard output as the window program writes it.
    void Open() {
        output.emplace(memory::Platform().standard_output);
        Form1.emplace(*output);
    }
    MemoryWindow& window() { return *memory::Screen().window; }
    std::string Trace() {
        output->Close();
        return memory::Platform().standard_output.bytes;
    }

    std::optional<TextOutput> output;
    std::optional<TForm1> Form1;
};

TEST_F(MainWindowTest, OpensAtItsStoredPlaceWithItsIconAndNoPicture) {
    Open();
    EXPECT_EQ(window().request().position, (Point{198, 171}));
    EXPECT_EQ(window().request().client, (Size{862, 606}));
    EXPECT_EQ(window().request().caption, "Form1");
    ASSERT_TRUE(window().icon());
    EXPECT_EQ(*window().icon(), MainIcon());
    EXPECT_EQ(window().Paint(), Bitmap(862, 606, memory::kButtonFace));
    EXPECT_EQ(Trace(), "");
}

// Keys that count and keys that do not, as the user types them: the window then shows, and
// has written, exactly what orbits-trace gives for the keys that count, through the maps'
// cycle (half-turn, doubling, shift, half-turn).
TEST_F(MainWindowTest, EveryCharacterRunsOneOrbitAndNothingElseDoes) {
    Open();
    window().Type("a");
    window().Press({KeyKind::kTab, "\t"});
    window().Press({KeyKind::kOther, "x", false, true});
    window().Press({KeyKind::kFunction, ""});
    window().Press({KeyKind::kOther, "\t", true});  // Ctrl+I
    window().Type("\x1b\xf0\x9f\x98\x80");
    const Companion companion(4, {862, 606});
    EXPECT_EQ(Form1->cycle().MapSelector, 1);
    EXPECT_EQ(window().Paint(), companion.picture());
    EXPECT_EQ(Trace(), companion.trace());
    EXPECT_EQ(window().table(), CompanionCsv(4, 862));
}

TEST_F(MainWindowTest, TheTableBeforeTheFirstKeyIsItsHeader) {
    Open();
    EXPECT_EQ(window().table(), "key,map,step,k,value,text,start,bits,exact\r\n");
}

// A window shown maximized grows before the first key: Image1 takes the new size, and the
// runs use it (101 steps on a width of 1000).
TEST_F(MainWindowTest, AResizeBeforeTheFirstKeySizesThePicture) {
    Open();
    window().Resize({1000, 700});
    window().Type("ab");
    const Companion companion(2, {1000, 700});
    EXPECT_EQ(window().Paint(), companion.picture());
    EXPECT_EQ(Trace(), companion.trace());
    EXPECT_EQ(window().table(), CompanionCsv(2, 1000));
}

// A failed write: the box with the program's title and the message, the points drawn so far
// on the picture, the map not moved on, keys dropped while the box is open; once it is
// dismissed and standard output takes bytes again, the next key runs the same map from the
// next start value. On a character device each line goes out as it ends, so the first line
// fails whole and leaves nothing behind.
TEST_F(MainWindowTest, AFailedWriteShowsTheBoxAndTheNextKeyRepeatsTheMap) {
    memory::Platform().standard_output.character_device = true;
    memory::Platform().standard_output.failing_code = kDiskFull;
    Open();
    EXPECT_EQ(window().Type("a"), std::vector<KeyOutcome>{KeyOutcome::kFailed});
    ASSERT_TRUE(window().error_box());
    EXPECT_EQ(window().error_box()->title, "orbits");
    EXPECT_EQ(window().error_box()->text, "Disk full.");
    EXPECT_EQ(Form1->cycle().MapSelector, 0);
    EXPECT_EQ(window().Paint(), Bitmap(862, 606, kWhite)) << "the failing point is not drawn";

    memory::Platform().standard_output.failing_code = kNoError;
    EXPECT_EQ(window().Type("bc"),
              (std::vector<KeyOutcome>{KeyOutcome::kIgnored, KeyOutcome::kIgnored}));
    window().DismissErrorBox();
    window().Type("d");
    const Companion companion(1, {862, 606}, /*draws_before=*/1);
    EXPECT_EQ(window().Paint(), companion.picture());
    EXPECT_EQ(Trace(), companion.trace());
    EXPECT_EQ(Form1->cycle().MapSelector, 1);
    // The failed key keeps its number and has no rows: the one that ran is key 2.
    std::string table = CompanionCsv(1, 862, /*draws_before=*/1);
    for (std::size_t row = table.find("\r\n1,"); row != std::string::npos;
         row = table.find("\r\n1,", row + 2)) {
        table[row + 2] = '2';
    }
    EXPECT_EQ(window().table(), table);
    window().Type("e");  // the stretch after the failure goes on from key 3
    table = CompanionCsv(2, 862, /*draws_before=*/1);
    for (std::size_t row = table.find("\r\n"); row + 2 < table.size();
         row = table.find("\r\n", row + 2)) {
        table[row + 2] = static_cast<char>(table[row + 2] + 1);
    }
    EXPECT_EQ(window().table(), table);
}

// A run a failed write cut short keeps the rows of the steps whose lines reached the trace,
// as a reader of the trace finds them.
TEST_F(MainWindowTest, TheTableKeepsTheRowsOfARunCutShort) {
    memory::Platform().standard_output.character_device = true;
    Open();
    window().Type("a");
    // Ten more lines of 31 bytes ("  n : " and 23 characters of number and CR LF) fit.
    memory::Platform().standard_output.room = Trace().size() + 10 * 31 + 30;
    memory::Platform().standard_output.failing_code = kDiskFull;
    EXPECT_EQ(window().Type("b"), std::vector<KeyOutcome>{KeyOutcome::kFailed});
    const std::string trace = Trace();
    ASSERT_EQ(trace.substr(trace.size() - 33, 8), "\r\n  9 : ") << "the last line is step 9's";
    const std::string whole = CompanionCsv(2, 862);
    std::size_t end = 0;
    for (int row = 0; row < 1 + 87 + 10; ++row) end = whole.find('\n', end) + 1;
    EXPECT_EQ(window().table(), whole.substr(0, end));
}

// The status line names the map of the next run, among the texts the window said it would
// show: it moves on after each run that ended, and stays where a failed run left it.
TEST_F(MainWindowTest, TheStatusLineNamesTheNextMap) {
    memory::Platform().standard_output.character_device = true;
    Open();
    const std::string next[] = {
        "Next: the half-turn map, x → x + ½.", "Next: the doubling map, x → 2x.",
        "Next: the shift map, a 16-bit doubling that feeds in a random bit."};
    EXPECT_EQ(memory::Screen().status_texts,
              std::vector<std::string>(std::begin(next), std::end(next)));
    EXPECT_EQ(window().status_text(), next[0]);
    for (int key = 1; key <= 4; ++key) {
        SCOPED_TRACE(key);
        window().Type("k");
        EXPECT_EQ(window().status_text(), next[key % 3]);
    }
    window().Press({KeyKind::kNavigation, ""});
    EXPECT_EQ(window().status_text(), next[1]) << "a key that is not a character";
    memory::Platform().standard_output.failing_code = kDiskFull;
    EXPECT_EQ(window().Type("f"), std::vector<KeyOutcome>{KeyOutcome::kFailed});
    EXPECT_EQ(window().status_text(), next[1]) << "after a failed run";
    memory::Platform().standard_output.failing_code = kNoError;
    window().DismissErrorBox();
    window().Type("g");
    EXPECT_EQ(window().status_text(), next[2]);
}

// A reader who cannot see the picture hears what it shows: which run, its map, its steps and
// its last value, the number text of the run's last line in the trace.
TEST_F(MainWindowTest, EachRunSaysInWordsWhatItsPictureShows) {
    // Each line reaches standard output as it ends, so the trace so far ends with this run.
    memory::Platform().standard_output.character_device = true;
    Open();
    EXPECT_EQ(window().picture_text(), "No orbit has run yet: the picture is empty.");
    struct Run {
        const char* map;
        const char* last_value;  // where it is known without the trace, else null
    };
    const Run runs[] = {
        {"half-turn", nullptr},
        // Every start value is a multiple of 2^-32: 31 doublings leave only 1, which stays.
        {"doubling", "1.00000000000000E+0000"},
        {"shift", nullptr},
        {"half-turn", nullptr},
    };
    int number = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(++number);
        window().Type("k");
        const std::string& trace = memory::Platform().standard_output.bytes;
        // A run ends "<index> : <value>\r\n\r\n"; 862 pixels wide it has steps 0 to 86.
        const std::size_t end = trace.size() - 4;
        const std::size_t line = trace.rfind('\n', end - 1) + 1;
        ASSERT_EQ(trace.substr(line, 6), " 86 : ");
        std::string value = trace.substr(line + 6, end - line - 6);
        value.erase(0, value.find_first_not_of(' '));
        if (run.last_value) {
            EXPECT_EQ(value, run.last_value);
        }
        EXPECT_EQ(window().picture_text(), "Run " + std::to_string(number) + ", the " + run.map +
                                               " map: 87 steps, the last value " + value + ".");
    }
}

TEST_F(MainWindowTest, ARunCutShortSaysSoAndTheRepeatCountsAsTheFirst) {
    memory::Platform().standard_output.character_device = true;
    memory::Platform().standard_output.failing_code = kDiskFull;
    Open();
    window().Type("a");
    EXPECT_EQ(window().picture_text(),
              "The run of the half-turn map stopped before its end: its trace could not be "
              "written.");
    memory::Platform().standard_output.failing_code = kNoError;
    window().DismissErrorBox();
    window().Type("b");
    EXPECT_EQ(std::string(window().picture_text()).rfind("Run 1, the half-turn map: 87 steps, ", 0),
              0u)
        << window().picture_text();
}

}  // namespace
}  // namespace orbits
