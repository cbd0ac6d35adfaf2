#include "explorer.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "exact_orbit.h"
#include "key_cycle.h"
#include "string_device.h"
#include "text_output.h"
#include "trace_options.h"

namespace orbits {

namespace {

// The first step whose value lies more than 0.01 from the true orbit's, or -1.
int FirstDeparture(std::int32_t map, Fraction exact, std::span<const double> computed) {
    if (map == kShiftMap) return -1;
    for (std::size_t step = 0; step < computed.size(); ++step) {
        exact = ExactIterate(map, exact);
        // The fraction as a double is off by a rounding or two, some 10^-16: a step this close
        // to the edge of 0.01 is not one a reader could tell apart either way.
        const double true_value =
            static_cast<double>(exact.numerator) / static_cast<double>(exact.denominator);
        if (std::fabs(computed[step] - true_value) > 0.01) return static_cast<int>(step);
    }
    return -1;
}

}  // namespace

Exploration Explore(std::string_view map, std::string_view start, std::string_view steps,
                    TImage& image) {
    Exploration exploration;
    // Read by the companion's own parser, so that a value it refuses is refused here in its
    // words.
    const std::string_view arguments[] = {"--map",   map,   "--start",  start,
                                          "--steps", steps, "--format", "csv"};
    const TraceOptionsResult parsed = ParseTraceOptions(arguments);
    if (!parsed.error.empty()) {
        exploration.error = parsed.error;
        return exploration;
    }
    const RunChoice& choice = parsed.options.runs;
    StringDevice table;
    {
        TextOutput output(table, 1 << 16);
        KeyCycle cycle(image, output, Plotting::kLatestRun, TraceFormat::kCsv, choice);
        cycle.Start();
        WriteCsvHeader(output);
        cycle.RunKey();
        output.Close();
        cycle.DrawLatestRun();
        exploration.first_departure =
            FirstDeparture(*choice.map, choice.start->exact, cycle.LatestRun());
    }
    exploration.csv = std::move(table.text);
    return exploration;
}

}  // namespace orbits
