#pragma once

// One orbit run shown twice: as numbered lines on the text output (the trace) and as a line
// chart on the image's surface (the plot).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "csv_row.h"
#include "exact_orbit.h"
#include "image.h"
#include "orbit_maps.h"
#include "text_output.h"

namespace orbits {

// Horizontal distance in pixels between successive points of the chart.
inline constexpr int PlotStep = 10;

// Fills the whole image with white, creating its surface first if it has none.
void ClearImage(TImage& image);

// Runs the orbit of `x0` under the map `selector`: W / PlotStep + 1 steps for an image W
// wide, each one iterated, written, checked and plotted in that order, then an empty line.
// A failed write raises EInOutError from the check after its line: the failing step is not
// plotted, no later step is computed (so no further draws are made) and the empty line is
// not written. Returns the value of the last step.
double DrawOrbit(TImage& image, TextOutput& output, RandomSource& random, std::int32_t selector,
                 double x0);

// The steps of a run on an image `width` wide (>= 0), unless the run is told how many.
inline int StepsForWidth(int width) { return width / PlotStep + 1; }

// How a run's steps are written: as the trace's lines, or as the CSV rows of key number `key`
// (from 1). The failure is the same either way: the check after each line or row.
struct RunFormat {
    TraceFormat format = TraceFormat::kTrace;
    std::int64_t key = 0;
    // The number the run's start stands for, whose true orbit the CSV's exact column gives: the
    // fraction a person typed, where the run starts from the double nearest it. None: the start
    // itself, as a drawn start is.
    std::optional<Fraction> exact_start;
};

// The same run of `steps` steps (DrawOrbit's for an image W wide has StepsForWidth(W)), with the
// same trace (or its rows in `format`), draws and failure, but nothing drawn: `plotted`, when not
// null, is emptied and then receives the value of every step that DrawOrbit would have plotted
// (it allocates only while it grows, so in the first run). Each run starts by clearing the
// picture, so the picture after a run depends on that run's plotted steps alone: ClearImage and
// PlotOrbit with them give exactly what ClearImage and DrawOrbit give, also for a run a failed
// write cut short. Returns the value of the last step.
double TraceOrbit(int steps, TextOutput& output, RandomSource& random, std::int32_t selector,
                  double x0, std::vector<double>* plotted, RunFormat format = {});

// Plots the steps `plotted` (step 0 first) on the image as DrawOrbit plots them, brush
// included.
void PlotOrbit(TImage& image, std::span<const double> plotted);

}  // namespace orbits
