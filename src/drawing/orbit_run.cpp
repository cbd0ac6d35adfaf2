#include "orbit_run.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "real_text.h"
#include "trace_line.h"

namespace orbits {

namespace {

// The row of value `a` on an image `height` high: value 1 is the top row, value 0 the first
// row below the image. (1 - a) is a multiple of 2^-32 in [0, 1], so for any height below
// 2^21 the product is exact and the only rounding is the final one, halves to even.
int RowOf(double a, int height) {
    return static_cast<int>(std::nearbyint((1.0 - a) * static_cast<double>(height)));
}

void PlotPoint(Canvas& canvas, int index, double a, int height) {
    const Point point{index * PlotStep, RowOf(a, height)};
    if (index == 0) {
        canvas.MoveTo(point);
    } else {
        canvas.LineTo(point);
    }
    // Drawn after the segment that ends here, so the disc covers the segment's last pixels;
    // the next segment will start across it.
    canvas.Ellipse({point.x - 3, point.y - 3, point.x + 3, point.y + 3});
}

}  // namespace

void ClearImage(TImage& image) {
    Canvas& canvas = image.EnsureCanvas();
    canvas.set_brush_color(kWhite);
    canvas.FillRect({0, 0, image.Width(), image.Height()});
}

namespace {

// The line of step `index` with the number text `words`: written into the output's buffer in
// one go where it fits there, otherwise in its four pieces.
void WriteLine(TextOutput& output, int index, const RealTextWords& words) {
    // The index field: right-aligned in three columns, wider when it needs more. Every run of
    // an image narrower than 10,000 pixels has three columns exactly, in lines of 31 bytes.
    if (index >= 0 && index < 1000) {
        // Three characters of their own rather than an array, which would go through memory
        // and be read back in other pieces than it was written in.
        const char hundreds = index < 100 ? ' ' : static_cast<char>('0' + index / 100);
        const char tens = index < 10 ? ' ' : static_cast<char>('0' + index / 10 % 10);
        const char ones = static_cast<char>('0' + index % 10);
        constexpr std::size_t kLineLength = 3 + 3 + kRealTextLength + 2;
        if (char* const line = output.RoomForLine(kLineLength)) {
            line[0] = hundreds;
            line[1] = tens;
            line[2] = ones;
            std::memcpy(line + 3, " : ", 3);
            StoreRealText(line + 6, words);
            std::memcpy(line + 6 + kRealTextLength, "\r\n", 2);
            output.LineWritten(kLineLength);
            return;
        }
        const char field[3] = {hundreds, tens, ones};
        output.Write({field, sizeof field});
    } else {
        char digits[12];
        const auto digits_end = std::to_chars(digits, digits + sizeof digits, index).ptr;
        const auto length = static_cast<std::size_t>(digits_end - digits);
        char field[16] = {' ', ' ', ' '};
        const std::size_t padding = length < 3 ? 3 - length : 0;
        std::copy(digits, digits_end, field + padding);
        output.Write({field, padding + length});
    }
    output.Write(" : ");
    RealTextChars text;
    StoreRealText(text.data(), words);
    output.Write({text.data(), text.size()});
    output.WriteLineEnd();
}

// The number texts of the last two distinct values. A half-turn orbit alternates between two
// values and a doubling orbit stays at 1 for most of its steps, so most of their texts are
// known already; a text costs more than all the rest of its line.
class RecentTexts {
public:
    const RealTextWords& TextOf(double a) {
        // Compared by their bits, so that -0 and 0 keep texts of their own. memcpy, not
        // std::bit_cast, which the C++ library of Debian's emscripten does not have.
        std::uint64_t bits;
        std::memcpy(&bits, &a, sizeof bits);
        for (Entry& entry : entries_) {
            if (entry.known && entry.bits == bits) return entry.text;
        }
        Entry& oldest = entries_[next_];
        next_ = 1 - next_;
        oldest.known = true;
        oldest.bits = bits;
        oldest.text = RealTextAsWords(a);
        return oldest.text;
    }

private:
    struct Entry {
        bool known = false;
        std::uint64_t bits = 0;  // of the value: texts differ for 0 and -0
        RealTextWords text;
    };
    Entry entries_[2];
    int next_ = 0;
};

}  // namespace

void WriteTraceLine(TextOutput& output, int index, double a) {
    WriteLine(output, index, RealTextAsWords(a));
}

namespace {

// The trace's lines of a run: numbered lines, then an empty line.
class TraceLines {
public:
    void Write(TextOutput& output, int index, double a) {
        WriteLine(output, index, texts_.TextOf(a));
    }
    void End(TextOutput& output) {
        output.WriteLineEnd();
        output.CheckIoResult();
    }

private:
    RecentTexts texts_;
};

// The CSV's rows of a run: one per step, and nothing after them, as a table has no empty rows.
// The true orbit goes along, a step for each row.
class CsvLines {
public:
    CsvLines(std::int64_t key, std::int32_t selector, double x0, Fraction exact_start)
        : run_(key, selector, x0), selector_(selector), exact_(exact_start) {}
    void Write(TextOutput& output, int index, double a) {
        if (selector_ == kShiftMap) {
            run_.WriteRow(output, index, a, nullptr);
            return;
        }
        exact_ = ExactIterate(selector_, exact_);
        run_.WriteRow(output, index, a, &exact_);
    }
    void End(TextOutput&) {}

private:
    CsvRun run_;
    const std::int32_t selector_;
    Fraction exact_;
};

template <typename Lines, typename OnStep>
double RunOrbit(int last_index, TextOutput& output, RandomSource& random, std::int32_t selector,
                double x0, Lines lines, OnStep on_step) {
    double a = x0;
    for (int index = 0; index <= last_index; ++index) {
        a = Iterate(selector, a, random);
        lines.Write(output, index, a);
        output.CheckIoResult();
        on_step(index, a);
    }
    lines.End(output);
    return a;
}

template <typename OnStep>
double RunOrbitAs(RunFormat format, int last_index, TextOutput& output, RandomSource& random,
                  std::int32_t selector, double x0, OnStep on_step) {
    if (format.format == TraceFormat::kCsv) {
        // The shift map has no true orbit of its own: its start's value is not needed.
        const Fraction exact_start = format.exact_start      ? *format.exact_start
                                     : selector == kShiftMap ? Fraction{}
                                                             : FractionOf(x0);
        return RunOrbit(last_index, output, random, selector, x0,
                        CsvLines(format.key, selector, x0, exact_start), on_step);
    }
    return RunOrbit(last_index, output, random, selector, x0, TraceLines(), on_step);
}

}  // namespace

double DrawOrbit(TImage& image, TextOutput& output, RandomSource& random, std::int32_t selector,
                 double x0) {
    const int last_index = StepsForWidth(image.Width()) - 1;
    const int height = image.Height();
    Canvas& canvas = image.EnsureCanvas();
    canvas.set_brush_color(kRed);
    return RunOrbit(
        last_index, output, random, selector, x0, TraceLines(),
        [&canvas, height](int index, double a) { PlotPoint(canvas, index, a, height); });
}

double TraceOrbit(int steps, TextOutput& output, RandomSource& random, std::int32_t selector,
                  double x0, std::vector<double>* plotted, RunFormat format) {
    const int last_index = steps - 1;
    if (plotted == nullptr) {
        return RunOrbitAs(format, last_index, output, random, selector, x0, [](int, double) {});
    }
    plotted->clear();
    plotted->reserve(static_cast<std::size_t>(std::max(last_index + 1, 0)));
    return RunOrbitAs(format, last_index, output, random, selector, x0,
                      [plotted](int, double a) { plotted->push_back(a); });
}

std::int64_t RunTextLengthOfSteps(std::int64_t steps) {
    // The index field is three columns, then one more for each further digit of the index.
    constexpr std::int64_t kLineWithoutIndex = 3 + kRealTextLength + 2;
    const std::int64_t last_index = steps - 1;
    std::int64_t length = (last_index + 1) * (3 + kLineWithoutIndex) + 2;
    for (std::int64_t first_wider = 1000; first_wider <= last_index; first_wider *= 10) {
        length += last_index - first_wider + 1;
    }
    return length;
}

void PlotOrbit(TImage& image, std::span<const double> plotted) {
    const int height = image.Height();
    Canvas& canvas = image.EnsureCanvas();
    canvas.set_brush_color(kRed);
    for (std::size_t index = 0; index < plotted.size(); ++index) {
        PlotPoint(canvas, static_cast<int>(index), plotted[index], height);
    }
}

}  // namespace orbits
