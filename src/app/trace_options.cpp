/*
 * Turns the command line into TraceOptions or one error message, and builds the help and version
 * texts. ParseTraceOptions goes through the arguments from left to right and stops at the first
 * bad one; the helpers for size, map and start return an empty string when they accept a value and
 * store it only then. What depends on several options together is checked after the last argument,
 * since they may come in any order. TraceUsage prints the same limits the parser enforces, taken
 * from the same constants, and wraps only its closing paragraph by machine.
 */
#include "trace_options.h"

#include <charconv>

#include "orbit_run.h"
#include "start_text.h"
#include "version.h"

namespace orbits {

namespace {

// A whole decimal number in [0, max]: no sign, no blanks, no trailing text.
bool ParseCount(std::string_view text, std::int64_t max, std::int64_t& value) {
    // from_chars would take a leading minus for a signed type, so the first character must be a
    // digit; this also turns down empty text.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    // from_chars stops at the first character that is no digit, so "12a" parses as 12 with `end`
    // short of the text's end and is refused below. `value` may have been written even when the
    // result is false: callers use it only after true.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value <= max;
}

// Empty when `text` is accepted, else the message. Width and height are stored together at the
// end, so a refused size changes neither. A side of 0 passes here: only a picture needs pixels,
// and ParseTraceOptions checks that later.
std::string ParseSize(std::string_view text, TraceOptions& options) {
    const auto cross = text.find('x');
    std::int64_t width = 0, height = 0;
    // The limit here is INT64_MAX, not kMaxSide, so that a number merely too large gets the
    // message about size and not the one about form. Only the first 'x' splits: in "1x2x3" the
    // height would be "2x3", which ParseCount refuses.
    if (cross == std::string_view::npos || !ParseCount(text.substr(0, cross), INT64_MAX, width) ||
        !ParseCount(text.substr(cross + 1), INT64_MAX, height)) {
        return "--size wants WIDTHxHEIGHT, such as 862x606, not '" + std::string(text) + "'";
    }
    const std::string too_large = "--size " + std::string(text) + " is too large: ";
    // The sides are bounded before they are multiplied: two numbers near INT64_MAX would overflow
    // the product below.
    if (width > kMaxSide || height > kMaxSide) {
        return too_large + "each side can be at most " + std::to_string(kMaxSide);
    }
    if (width * height > kMaxPixels) {
        return too_large + "at most " + std::to_string(kMaxPixels) + " pixels";
    }
    options.width = static_cast<int>(width);
    options.height = static_cast<int>(height);
    return {};
}

// Empty when `text` is accepted, else the message for the fault ParseStartText found;
// options.runs.start is set only in the first case.
std::string ParseStart(std::string_view text, TraceOptions& options) {
    const StartText start = ParseStartText(text);
    // Built in place: GCC 12's optimizer takes "'" + a string for a possible overlap and
    // warns, which stops a Release build with warnings as errors.
    std::string quoted = "'";
    quoted.append(text);
    quoted += '\'';
    switch (start.fault) {
        case StartTextFault::kNone:
            // Both forms are kept because they can differ: the double nearest 0.1 is not 1/10.
            options.runs.start = ChosenStart{start.value, start.exact};
            return {};
        case StartTextFault::kNotANumber:
            return "--start wants a decimal (0.1, .5, 1e-3) or a fraction of whole numbers "
                   "(1/3) in [0, 1], not " +
                   quoted;
        case StartTextFault::kOutOfRange:
            return "--start " + quoted + " is not in [0, 1]";
        case StartTextFault::kZeroDenominator:
            return "--start " + quoted + " divides by zero";
        // The 18 digits follow from the bound: 10^18 is below 2^61, about 2.3 x 10^18, while 10^19
        // is above it. A longer decimal still passes if it reduces far enough.
        case StartTextFault::kTooPrecise:
            return "--start " + quoted +
                   " is too precise: in lowest terms its denominator must be at most 2^61 "
                   "(a decimal with up to 18 digits after the point is)";
    }
    return {};
}

std::string ParseMap(std::string_view text, TraceOptions& options) {
    // The accepted words are whatever MapName gives for these three maps, but the message below
    // spells them out, so a new or renamed map has to be changed in both.
    for (const std::int32_t map : {kHalfTurnMap, kDoublingMap, kShiftMap}) {
        if (text == MapName(map)) {
            options.runs.map = map;
            return {};
        }
    }
    return "--map wants half-turn, doubling or shift, not '" + std::string(text) + "'";
}

}  // namespace

// On an error the options hold whatever was read before it, so the caller looks at `error` first.
// An option given twice takes its last value.
TraceOptionsResult ParseTraceOptions(std::span<const std::string_view> arguments) {
    TraceOptionsResult result;
    TraceOptions& options = result.options;
    bool size_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::string_view value;
        bool has_value = false;
        if (name == "--help" || name == "-h") {
            // The loop goes on after --help and --version, so a bad argument later on is still
            // reported as an error.
            options.help = true;
            continue;
        }
        if (name == "--version") {
            options.version = true;
            continue;
        }
        // Only the first '=' splits, so --picture=a=b.png names the file a=b.png. An argument such
        // as --help=x did not match above and ends as unknown below.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            has_value = true;
        }
        // Checked before a value is looked for, so that an unknown last argument is called unknown
        // and not said to need a value.
        if (name != "--keys" && name != "--size" && name != "--picture" && name != "--format" &&
            name != "--map" && name != "--start" && name != "--steps") {
            result.error = "unknown argument '" + std::string(arguments[i]) + "'";
            return result;
        }
        // "--keys=" counts as having a value, an empty one: it is refused as a number and does not
        // take the next argument in its place.
        if (!has_value) {
            if (i + 1 == arguments.size()) {
                result.error = std::string(name) + " needs a value";
                return result;
            }
            // Steps over the value so the loop does not read it as an option. It is taken whatever
            // it looks like: "--keys --size" complains about the number '--size'.
            value = arguments[++i];
        }
        if (name == "--keys") {
            std::int64_t keys = 0;
            if (!ParseCount(value, kMaxKeys, keys)) {
                result.error = "--keys wants a whole number from 0 to " + std::to_string(kMaxKeys) +
                               ", not '" + std::string(value) + "'";
                return result;
            }
            options.keys = keys;
        } else if (name == "--size") {
            result.error = ParseSize(value, options);
            if (!result.error.empty()) return result;
            size_given = true;
        } else if (name == "--map") {
            result.error = ParseMap(value, options);
            if (!result.error.empty()) return result;
        } else if (name == "--start") {
            result.error = ParseStart(value, options);
            if (!result.error.empty()) return result;
        } else if (name == "--steps") {
            std::int64_t steps = 0;
            // 0 is refused because runs.steps uses it for "not given": the width then decides the
            // number of steps.
            if (!ParseCount(value, kMaxSteps, steps) || steps == 0) {
                result.error = "--steps wants a whole number from 1 to " +
                               std::to_string(kMaxSteps) + ", not '" + std::string(value) + "'";
                return result;
            }
            options.runs.steps = static_cast<int>(steps);
        } else if (name == "--format") {
            if (value == "trace") {
                options.format = TraceFormat::kTrace;
            } else if (value == "csv") {
                options.format = TraceFormat::kCsv;
            } else {
                result.error = "--format wants trace or csv, not '" + std::string(value) + "'";
                return result;
            }
        } else {
            // An empty name would pass for no --picture at all, since options.picture is empty
            // when none was asked for.
            if (value.empty()) {
                result.error = "--picture needs a file name";
                return result;
            }
            if (value == "-") {
                result.error =
                    "--picture wants a file name, not '-': standard output carries "
                    "the trace";
                return result;
            }
            options.picture = value;
        }
    }
    // The checks below concern pictures only. Without one, --keys 0 or a size of 0x0 is accepted.
    if (options.help || options.version || options.picture.empty()) return result;
    // Waits until all arguments are read, because --size may come after --steps and then settles
    // the width itself.
    if (options.runs.steps > 0 && !size_given) {
        // The window's width for that many steps, and its height.
        const std::int64_t width = std::int64_t{PlotStep} * (options.runs.steps - 1) + 2;
        if (width > kMaxSide) {
            // The count offered at the end is the width formula turned round, its division
            // rounding down. Were the largest side 1000, 998 / 10 + 1 = 100 steps would need 992
            // pixels, and 101 would need 1002.
            result.error = "--steps " + std::to_string(options.runs.steps) + " needs a picture " +
                           std::to_string(width) + " pixels wide, more than the largest side, " +
                           std::to_string(kMaxSide) + ": give --size, or at most " +
                           std::to_string((kMaxSide - 2) / PlotStep + 1) + " steps";
            return result;
        }
        options.width = static_cast<int>(width);
    }
    if (options.width == 0 || options.height == 0) {
        result.error = "--picture needs a size of at least 1x1";
    } else if (options.keys == 0) {
        result.error = "--picture needs at least one key: --keys 0 draws no picture";
    }
    return result;
}

namespace {

// `text` broken into lines of at most 79 columns at its blanks, each ended by a line feed.
std::string Wrapped(const std::string& text) {
    constexpr std::size_t kColumns = 79;
    std::string wrapped;
    // line_start is a position in `wrapped`, word_start one in `text`; the two move apart as line
    // feeds take the place of blanks.
    std::size_t line_start = 0;
    std::size_t word_start = 0;
    while (word_start < text.size()) {
        std::size_t word_end = text.find(' ', word_start);
        if (word_end == std::string::npos) word_end = text.size();
        // The 1 is the blank before the word: a line of 74 columns still takes a word of 4, making
        // 79, but not one of 5. A word that opens a line goes in whatever its length, so one
        // longer than 79 columns is left whole and runs over.
        if (wrapped.size() > line_start &&
            wrapped.size() - line_start + 1 + (word_end - word_start) > kColumns) {
            wrapped += '\n';
            line_start = wrapped.size();
        } else if (wrapped.size() > line_start) {
            wrapped += ' ';
        }
        wrapped.append(text, word_start, word_end - word_start);
        // After the last word this is one past the end of `text`, which ends the loop.
        word_start = word_end + 1;
    }
    return wrapped + '\n';
}

}  // namespace

// The numbers passed through to_string follow the constants and the default options. The rest is
// fixed prose with its line breaks set by hand: the 10 in the width formulas, the 2^61, the column
// names and the worked examples have to be kept in step with the code that makes them true.
std::string TraceUsage(const TraceBuildFacts& facts) {
    const TraceOptions defaults;
    std::string usage = "Usage: orbits-trace [--keys N] [--size WxH] [--format F]";
    if (facts.pictures) usage += " [--picture FILE.png]";
    usage +=
        "\n"
        "                    [--map M] [--start X] [--steps N]\n"
        "\n"
        "Runs N key presses (default " +
        std::to_string(defaults.keys) +
        ") of the orbits key cycle without a display, on an\n"
        "image of W x H pixels (default " +
        std::to_string(defaults.width) + "x" + std::to_string(defaults.height) +
        "), and writes exactly the trace the window\n"
        "program writes for those keys to standard output: one numbered line per step,\n"
        "an empty line after each run, CR LF line ends. The first key runs the half-turn\n"
        "map, the second the doubling map, the third the shift map, and so on.\n"
        "\n"
        "  --keys N           number of key presses, 0 to " +
        std::to_string(kMaxKeys) + "\n" + "  --size WxH         image size; each side at most " +
        std::to_string(kMaxSide) + ", and at most " + std::to_string(kMaxPixels) + "\n" +
        "                     pixels in all (as " + std::to_string(kMaxSide) + "x" +
        std::to_string(kMaxPixels / kMaxSide) + ")\n" +
        "  --format F         trace (the default), or csv: the same steps as a table,\n"
        "                     one row each after a header row, CR LF line ends\n";
    if (facts.pictures) {
        usage +=
            "  --picture FILE     save the picture of the last run as a PNG file; not \"-\":\n"
            "                     standard output carries the trace\n";
    }
    // The --steps entry is left without a line end, because the picture's width may follow it; the
    // text after that begins with the missing line feed in either case.
    usage +=
        "  --map M            every key runs the map M: half-turn, doubling or shift\n"
        "  --start X          every run starts from X, a decimal (0.1, .5, 1e-3) or a\n"
        "                     fraction (1/3) in [0, 1], not from a drawn value: from\n"
        "                     the double nearest X, ties to even. X's exact value in\n"
        "                     lowest terms must have a denominator of at most 2^61 (any\n"
        "                     decimal with up to 18 digits after the point has)\n"
        "  --steps N          steps in each run, 1 to " +
        std::to_string(kMaxSteps) + " (default: width / 10 + 1)";
    if (facts.pictures) {
        usage +=
            ";\n"
            "                     with --picture and no --size the picture is\n"
            "                     10 x (N - 1) + 2 pixels wide, at most " +
            std::to_string(kMaxSide);
    }
    usage +=
        "\n"
        "  --help             show this text\n"
        "  --version          show the version\n"
        "\n"
        "The CSV's columns are key,map,step,k,value,text,start,bits,exact: the key's\n"
        "number from 1, the map's name (half-turn, doubling, shift), the step's number\n"
        "as the trace numbers it, the value times 2^32 where that is a whole number\n"
        "(empty where not), the shortest decimal that reads back as the value, the\n"
        "trace's number text in quotes, the run's start as the shortest decimal, the\n"
        "value's binary digits exactly (0, 1, or 0. and the digits to the last 1), and\n"
        "the true orbit's value at that step as a fraction in lowest terms: the orbit of\n"
        "the X typed (0.1 is 1/10), or of the drawn start itself; empty for the shift\n"
        "map. "
        "Python's csv module, pandas and a spreadsheet read it as it is; after\n"
        "orbits-trace --keys 2 --format csv >o.csv:\n"
        "\n"
        "  import csv\n"
        "  rows = list(csv.DictReader(open(\"o.csv\", newline=\"\")))\n"
        "  print([row[\"k\"] for row in rows if row[\"map\"] == \"doubling\"])\n"
        "\n"
        "Doubling moves k's bits up one place a step and drops the bit that passes\n"
        "2^32, so the lowest set bit of k climbs until only 2^32 is left: within 32\n"
        "steps k is 4294967296, the value 1, and it stays there (2 - 1 = 1). The double\n"
        "nearest 0.1 has 55 binary places, so orbits-trace --map doubling --start 0.1\n"
        "--steps 60 --format csv reaches 1 at step 54, while the exact column goes round\n"
        "1/5, 2/5, 4/5, 3/5.\n"
        "\n"
        "When the keys take more than a second and standard error is a terminal (but\n"
        "standard output is not), a line there shows the keys done and the time left.\n"
        "\n";
    // Kept as one paragraph without line feeds, since its length varies with the facts of the
    // build; Wrapped breaks it at the end.
    std::string statuses = std::string("Exit status: 0 on success; 1 when standard output ") +
                           (facts.pictures ? "or the picture " : "") +
                           "cannot be written (what was written is an exact prefix of the "
                           "trace); 2 for bad arguments. When the reader of standard output goes "
                           "away (orbits-trace | head), the program ends at once and says "
                           "nothing, with status " +
                           std::to_string(facts.gone_reader_status);
    if (!facts.gone_reader_signal.empty()) {
        statuses += " (on " + facts.system_name + " by " + facts.gone_reader_signal + ")";
    }
    // The full stop comes last so that it follows the optional parenthesis, and Wrapped adds the
    // final line feed.
    return usage + Wrapped(statuses + ".");
}

std::string TraceVersion() { return "orbits-trace " + std::string(kVersion) + "\n"; }

}  // namespace orbits
