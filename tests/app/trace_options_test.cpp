/*
 * Checks how orbits-trace's arguments become options or a one-line error, and that the help text
 * agrees with the parser. The tests are largely tables: a row's arguments go through
 * ParseTraceOptions, and an empty error means they were accepted. Limits are tried on both sides,
 * the last value taken and the first refused. Several rows depend on how options combine, such as
 * --picture with a size, a key count or steps, so a change to one option can break rows about
 * another.
 */
#include "trace_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orbits {
namespace {

// Takes a vector so that a test can pass a braced list. The views point at string literals, which
// outlive the call and the result.
TraceOptionsResult Parse(std::vector<std::string_view> arguments) {
    return ParseTraceOptions(arguments);
}

TEST(TraceOptions, DefaultsAreOneKeyOnTheStandardImage) {
    const TraceOptionsResult result = Parse({});
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.options.keys, 1);
    EXPECT_EQ(result.options.width, 862);
    EXPECT_EQ(result.options.height, 606);
    EXPECT_EQ(result.options.picture, "");
}

TEST(TraceOptions, GoodArguments) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        std::int64_t keys;
        int width, height;
        const char* picture;
    };
    // Zero keys and a zero size are good here only because no picture is asked for; the table of
    // bad arguments has the same zeros refused with one. 16384x4096 is at both size limits at
    // once, the longest side and 67108864 pixels in all.
    const Case cases[] = {
        {"separate values", {"--keys", "3", "--size", "100x50"}, 3, 100, 50, ""},
        {"joined values",
         {"--keys=12", "--size=1260x886", "--picture=p.png"},
         12,
         1260,
         886,
         "p.png"},
        {"zero keys without a picture", {"--keys", "0"}, 0, 862, 606, ""},
        {"zero size without a picture", {"--size", "0x0"}, 1, 0, 0, ""},
        {"the largest values",
         {"--keys", "1000000000", "--size", "16384x4096"},
         1000000000,
         16384,
         4096,
         ""},
        {"the last value wins", {"--keys", "2", "--keys", "5"}, 5, 862, 606, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceOptionsResult result = ParseTraceOptions(c.arguments);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.options.keys, c.keys);
        EXPECT_EQ(result.options.width, c.width);
        EXPECT_EQ(result.options.height, c.height);
        EXPECT_EQ(result.options.picture, c.picture);
    }
}

TEST(TraceOptions, FormatIsTheTraceUnlessCsvIsAsked) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        TraceFormat format;
    };
    // A repeated option replaces the earlier value, even when that puts the default back.
    const Case cases[] = {
        {"by default", {"--keys", "3"}, TraceFormat::kTrace},
        {"csv", {"--format", "csv"}, TraceFormat::kCsv},
        {"csv with =", {"--format=csv", "--keys", "2"}, TraceFormat::kCsv},
        {"the trace by name", {"--format", "trace"}, TraceFormat::kTrace},
        {"the last value wins", {"--format", "csv", "--format", "trace"}, TraceFormat::kTrace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceOptionsResult result = ParseTraceOptions(c.arguments);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.options.format, c.format);
    }
}

// --map, --start and --steps fix the runs; the picture's width follows the steps unless
// --size gives it.
TEST(TraceOptions, ChosenRuns) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        std::optional<std::int32_t> map;
        std::optional<double> start;
        int steps;
        int width, height;
    };
    // The width that follows the steps is 10 * steps - 8: 87 steps give 862, 1 gives 2 and 1639
    // give 16382, the last that fits in 16384. It applies only with --picture, wherever that
    // stands among the arguments. 5000 steps would need 49992 pixels, so the last row passes only
    // because --size replaces the derived width.
    const Case cases[] = {
        {"nothing chosen", {}, std::nullopt, std::nullopt, 0, 862, 606},
        {"each map", {"--map", "half-turn"}, kHalfTurnMap, std::nullopt, 0, 862, 606},
        {"doubling", {"--map=doubling"}, kDoublingMap, std::nullopt, 0, 862, 606},
        {"shift", {"--map", "shift"}, kShiftMap, std::nullopt, 0, 862, 606},
        {"a start", {"--start", "0.1"}, std::nullopt, 0.1, 0, 862, 606},
        {"a fraction", {"--start=1/4"}, std::nullopt, 0.25, 0, 862, 606},
        {"steps without a picture keep the image",
         {"--steps", "1000000"},
         std::nullopt,
         std::nullopt,
         1000000,
         862,
         606},
        {"steps size the picture",
         {"--steps", "87", "--picture", "p.png"},
         std::nullopt,
         std::nullopt,
         87,
         862,
         606},
        {"one step, two pixels", {"--steps", "1", "--picture", "p.png"}, {}, {}, 1, 2, 606},
        {"the widest picture",
         {"--picture", "p.png", "--steps", "1639"},
         std::nullopt,
         std::nullopt,
         1639,
         16382,
         606},
        {"--size wins",
         {"--steps", "5000", "--size", "100x50", "--picture", "p.png"},
         std::nullopt,
         std::nullopt,
         5000,
         100,
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceOptionsResult result = ParseTraceOptions(c.arguments);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.options.runs.map, c.map);
        EXPECT_EQ(result.options.runs.start.has_value(), c.start.has_value());
        // The line above has already failed if only one side has a start; this guard keeps such a
        // failure from reading an empty optional. The values are compared exactly, so 0.1 must
        // parse to the nearest double.
        if (c.start && result.options.runs.start) {
            EXPECT_EQ(result.options.runs.start->value, *c.start);
        }
        // 0 stands for steps not given. It cannot be mistaken for a request, since --steps 0 is
        // refused.
        EXPECT_EQ(result.options.runs.steps, c.steps);
        EXPECT_EQ(result.options.width, c.width);
        EXPECT_EQ(result.options.height, c.height);
    }
}

TEST(TraceOptions, BadArgumentsGetOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        const char* error;
    };
    // The texts are beginnings of the messages, so a row may stop before the part it does not care
    // about. Numbers are plain digits only: a sign, trailing text and a value beyond 64 bits get
    // the same message as a word. 16384x16384 has sides that are allowed and is refused for its
    // area alone, and 1640 steps come to 16392 pixels, 8 over the limit.
    const Case cases[] = {
        {"not a number", {"--keys", "three"}, "--keys wants a whole number"},
        {"negative", {"--keys", "-1"}, "--keys wants a whole number"},
        {"sign", {"--keys", "+1"}, "--keys wants a whole number"},
        {"trailing text", {"--keys", "3x"}, "--keys wants a whole number"},
        {"absurdly many keys", {"--keys", "1000000001"}, "--keys wants a whole number"},
        {"beyond 64 bits", {"--keys", "99999999999999999999999"}, "--keys wants a whole number"},
        {"missing value", {"--keys"}, "--keys needs a value"},
        {"size without x", {"--size", "862"}, "--size wants WIDTHxHEIGHT"},
        {"negative size", {"--size", "-862x606"}, "--size wants WIDTHxHEIGHT"},
        {"size side too large", {"--size", "16385x10"}, "--size 16385x10 is too large"},
        {"size area too large", {"--size", "16384x16384"}, "--size 16384x16384 is too large"},
        {"zero width with a picture",
         {"--size", "0x606", "--picture", "p.png"},
         "--picture needs a size"},
        {"zero keys with a picture",
         {"--keys", "0", "--picture", "p.png"},
         "--picture needs at least one key"},
        {"empty picture name", {"--picture="}, "--picture needs a file name"},
        {"standard output as the picture",
         {"--picture", "-"},
         "--picture wants a file name, not '-': standard output carries the trace"},
        {"standard output as the picture, with =", {"--picture=-"}, "--picture wants a file name"},
        {"unknown format", {"--format", "tsv"}, "--format wants trace or csv, not 'tsv'"},
        {"format in capitals", {"--format=CSV"}, "--format wants trace or csv, not 'CSV'"},
        {"format without a value", {"--format"}, "--format needs a value"},
        {"unknown map", {"--map", "tent"}, "--map wants half-turn, doubling or shift, not 'tent'"},
        {"map in capitals", {"--map=Doubling"}, "--map wants half-turn, doubling or shift"},
        {"map without a value", {"--map"}, "--map needs a value"},
        {"start not a number", {"--start", "x"}, "--start wants a decimal"},
        {"start above 1", {"--start", "1.01"}, "--start '1.01' is not in [0, 1]"},
        {"start over zero", {"--start", "3/0"}, "--start '3/0' divides by zero"},
        {"start too precise", {"--start=1e-19"}, "--start '1e-19' is too precise"},
        {"zero steps", {"--steps", "0"}, "--steps wants a whole number from 1 to 1000000"},
        {"too many steps", {"--steps", "1000001"}, "--steps wants a whole number from 1"},
        {"steps too many for a picture",
         {"--steps", "1640", "--picture", "p.png"},
         "--steps 1640 needs a picture 16392 pixels wide"},
        {"unknown option", {"--colour", "red"}, "unknown argument '--colour'"},
        {"stray word", {"pictures"}, "unknown argument 'pictures'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceOptionsResult result = ParseTraceOptions(c.arguments);
        // Prints the whole message on failure, as the expected text may be only its beginning.
        EXPECT_TRUE(result.error.starts_with(c.error)) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
}

TEST(TraceOptions, VersionSkipsThePictureChecksButNotBadArguments) {
    // Zero keys with a picture is an error without --version. The flag comes last, so that check
    // has to wait until all the arguments are read.
    const TraceOptionsResult asked = Parse({"--keys", "0", "--picture", "p.png", "--version"});
    EXPECT_EQ(asked.error, "");
    EXPECT_TRUE(asked.options.version);
    EXPECT_FALSE(asked.options.help);

    const TraceOptionsResult bad = Parse({"--version", "--colour"});
    EXPECT_EQ(bad.error, "unknown argument '--colour'");
    // A flag takes no value, so with one the whole argument is unknown.
    EXPECT_EQ(Parse({"--version=1"}).error, "unknown argument '--version=1'");
}

// The help states each limit as the parser keeps it: the value it names is taken, one more
// is refused.
TEST(TraceOptions, HelpStatesTheLimitsTheParserKeeps) {
    struct Case {
        const char* help_says;
        std::vector<std::string_view> largest, too_large;
    };
    // In each row the two argument lists differ by one in a single number, so only the limit named
    // can tell them apart. 16384x4097 keeps both sides in range and breaks only the area;
    // 2305843009213693952 is 2^61. One of the help texts spans a line break and its indent, so
    // wrapping the help differently means changing it here too.
    const Case cases[] = {
        {"number of key presses, 0 to 1000000000",
         {"--keys", "1000000000"},
         {"--keys", "1000000001"}},
        {"each side at most 16384", {"--size", "16384x1"}, {"--size", "16385x1"}},
        {"each side at most 16384", {"--size", "1x16384"}, {"--size", "1x16385"}},
        {"at most 67108864\n                     pixels in all (as 16384x4096)",
         {"--size", "16384x4096"},
         {"--size", "16384x4097"}},
        {"steps in each run, 1 to 1000000", {"--steps", "1000000"}, {"--steps", "1000001"}},
        {"pixels wide, at most 16384",
         {"--steps", "1639", "--picture", "p.png"},
         {"--steps", "1640", "--picture", "p.png"}},
        {"denominator of at most 2^61",
         {"--start", "1/2305843009213693952"},
         {"--start", "1/2305843009213693953"}},
    };
    const std::string help = TraceUsage(TraceBuildFacts{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help_says);
        EXPECT_NE(help.find(c.help_says), std::string::npos);
        EXPECT_EQ(ParseTraceOptions(c.largest).error, "");
        EXPECT_NE(ParseTraceOptions(c.too_large).error, "");
    }
    // The defaults DefaultsAreOneKeyOnTheStandardImage checks.
    EXPECT_NE(help.find("N key presses (default 1)"), std::string::npos);
    EXPECT_NE(help.find("(default 862x606)"), std::string::npos);
}

// The help offers --picture only on a build that can save one, and tells the status a gone
// reader ends the program with and, where there is one, the signal. However its last
// paragraph is wrapped, every line fits a terminal 80 columns wide.
TEST(TraceOptions, HelpTellsTheFactsOfItsBuild) {
    struct Case {
        const char* name;
        TraceBuildFacts facts;
        bool offers_picture;
        const char* gone_reader;
    };
    // The last row's status, signal and system are made up, so a help text with the usual values
    // written into it would fail.
    const Case cases[] = {
        {"Linux with libpng",
         {true, 141, "SIGPIPE", "Linux"},
         true,
         "says nothing, with status 141 (on Linux by SIGPIPE).\n"},
        {"without pictures",
         {false, 141, "SIGPIPE", "Linux"},
         false,
         "says nothing, with status 141 (on Linux by SIGPIPE).\n"},
        {"no signal", {true, 141, "", "Windows"}, true, "says nothing, with status 141.\n"},
        {"another system",
         {true, 77, "SIGBAR", "FooOS"},
         true,
         "status 77 (on FooOS by SIGBAR).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string help = TraceUsage(c.facts);
        std::string flat = help;
        // Measures each line without its newline and joins wrapped lines in flat. One character
        // replaces another, so offsets found in help hold in flat as well.
        for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
             start = end + 1) {
            EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
            // Only a newline between two lines with text becomes a space. Those around an empty
            // line stay, which keeps paragraphs apart, and so does the final one, which the
            // expected endings include.
            if (end + 1 < help.size() && help[end + 1] != '\n' && end > 0 &&
                help[end - 1] != '\n') {
                flat[end] = ' ';
            }
        }
        EXPECT_EQ(help.find("--picture") != std::string::npos, c.offers_picture);
        // Searched in flat, because the sentence may be wrapped anywhere.
        EXPECT_EQ(flat.find("1 when standard output or the picture cannot be written") !=
                      std::string::npos,
                  c.offers_picture);
        EXPECT_TRUE(flat.ends_with(c.gone_reader)) << flat;
        // Catches a signal name that appears without coming from the facts.
        EXPECT_EQ(help.find("SIGPIPE") != std::string::npos,
                  c.facts.gone_reader_signal == "SIGPIPE");
    }
}

TEST(TraceOptions, HelpWinsOverEverythingElse) {
    // These arguments are refused without --help, which stands last and still lifts the error.
    const TraceOptionsResult result = Parse({"--keys", "0", "--picture", "p.png", "--help"});
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(result.options.help);
}

}  // namespace
}  // namespace orbits
