#pragma once

// One orbit run shown twice: as numbered lines on the text output (the trace) and as a line
// chart on the image's surface (the plot).

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "csv_row.h"
#include "image.h"
#include "orbit_maps.h"
#include "text_output.h"

namespace orbits {

// Horizontal distance in pixels between successive points of the chart.
inline constexpr int PlotStep = 10;

inline constexpr std::size_t kRealTextLength = 23;
using RealTextChars = std::array<char, kRealTextLength>;

// The 23-character text of `v` with 15 significant digits: sign column (blank or "-"),
// d.dddddddddddddd, "E", exponent sign and four exponent digits, e.g.
// " 5.00000000232831E-0001". Infinities and NaN are "+Inf", "-Inf" and "Nan", right-aligned.
// Computed with a 64-bit-significand extended arithmetic done in integers, so the text is
// the same on every compiler and CPU.
RealTextChars RealText(double v);

// The same text as three 8-byte words: bytes 0 to 7, 8 to 15 and 15 to 22 (the last overlapping
// the middle one by a byte), each with its first byte lowest. The trace keeps and copies texts
// this way, so that a text is never read back in other pieces than it was stored in: a wider
// read of bytes still on their way to memory would wait for them.
struct RealTextWords {
    // Not in the order of the text: a compiler would copy the first two words as one wider
    // piece, which would read back the two stores that made them as one.
    std::uint64_t head = 0, tail = 0, middle = 0;
};
RealTextWords RealTextAsWords(double v);

// `word` with its bytes in the opposite order, for big-endian machines.
constexpr std::uint64_t ByteSwapped(std::uint64_t word) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xff) << (8 * (7 - i));
    return swapped;
}

// `word` stored at `out` with its lowest byte first, and read back.
inline void StoreWord(char* out, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) word = ByteSwapped(word);
    std::memcpy(out, &word, sizeof word);
}
inline std::uint64_t LoadWord(const char* in) {
    std::uint64_t word;
    std::memcpy(&word, in, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = ByteSwapped(word);
    return word;
}

// Writes the text's 23 bytes at `out`.
inline void StoreRealText(char* out, const RealTextWords& words) {
    StoreWord(out, words.head);
    StoreWord(out + 8, words.middle);
    StoreWord(out + 15, words.tail);
}

// Fills the whole image with white, creating its surface first if it has none.
void ClearImage(TImage& image);

// Writes the trace line of step `index` with value `a`: the index right-aligned in three
// columns (wider when it needs more), " : ", RealText(a), line end.
void WriteTraceLine(TextOutput& output, int index, double a);

// The bytes a run writes for an image `width` wide (>= 0): its lines and the empty line after
// them. It depends on nothing else, so every run on one image is as long as the first.
std::int64_t RunTextLength(int width);

// Runs the orbit of `x0` under the map `selector`: W / PlotStep + 1 steps for an image W
// wide, each one iterated, written, checked and plotted in that order, then an empty line.
// A failed write raises EInOutError from the check after its line: the failing step is not
// plotted, no later step is computed (so no further draws are made) and the empty line is
// not written. Returns the value of the last step.
double DrawOrbit(TImage& image, TextOutput& output, RandomSource& random, std::int32_t selector,
                 double x0);

// How a run's steps are written: as the trace's lines, or as the CSV rows of key number `key`
// (from 1). The failure is the same either way: the check after each line or row.
struct RunFormat {
    TraceFormat format = TraceFormat::kTrace;
    std::int64_t key = 0;
};

// The same run for an image `width` wide, with the same trace (or its rows in `format`), draws
// and failure, but nothing drawn: `plotted`, when not null, is emptied and then receives the value
// of every step that DrawOrbit would have plotted (it allocates only while it grows, so in the
// first run). Each run starts by clearing the picture, so the picture after a run depends on that
// run's plotted steps alone: ClearImage and PlotOrbit with them give exactly what ClearImage and
// DrawOrbit give, also for a run a failed write cut short. Returns the value of the last step.
double TraceOrbit(int width, TextOutput& output, RandomSource& random, std::int32_t selector,
                  double x0, std::vector<double>* plotted, RunFormat format = {});

// Plots the steps `plotted` (step 0 first) on the image as DrawOrbit plots them, brush
// included.
void PlotOrbit(TImage& image, std::span<const double> plotted);

}  // namespace orbits
