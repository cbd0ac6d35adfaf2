#pragma once

// The command line of orbits-trace, the headless companion of the window program.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "csv_row.h"
#include "key_cycle.h"

namespace orbits {

struct TraceOptions {
    std::int64_t keys = 1;
    int width = 862;
    int height = 606;
    std::string picture;  // empty: save no picture
    TraceFormat format = TraceFormat::kTrace;
    RunChoice runs;  // --map, --start, --steps
    bool help = false;
    bool version = false;
};

// Limits that keep a run within memory: the surface takes 3 bytes a pixel.
inline constexpr std::int64_t kMaxKeys = 1'000'000'000;
inline constexpr int kMaxSteps = 1'000'000;
inline constexpr int kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

struct TraceOptionsResult {
    TraceOptions options;
    std::string error;  // one line; empty when the arguments were good
};

// Parses the arguments after the program name: --keys N, --size WxH, --picture FILE,
// --format trace|csv, --map half-turn|doubling|shift, --start X, --steps N (each also as
// --name=value), --help and --version. With --help or --version the others are still checked,
// but not against each other. With --steps N and --picture but no --size, the picture is
// PlotStep * (N - 1) + 2 pixels wide, as the window's is for N steps.
TraceOptionsResult ParseTraceOptions(std::span<const std::string_view> arguments);

// What the help says differently from one build to another, as the build's PNG module and
// system backend tell it.
struct TraceBuildFacts {
    bool pictures = true;  // --picture can save a picture
    // How the program ends when the reader of standard output goes away: the status a shell
    // or a parent sees, and the signal and the system that end it that way ("SIGPIPE",
    // "Linux"); no signal where the program exits with that status itself.
    int gone_reader_status = 141;
    std::string gone_reader_signal;
    std::string system_name;
};

// The text --help prints on a build with `facts`.
std::string TraceUsage(const TraceBuildFacts& facts);

// The line --version prints: the program's name and the project's version.
std::string TraceVersion();

}  // namespace orbits
