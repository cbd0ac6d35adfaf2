#pragma once

// The key cycle: what one typed character does. Shared by the window program and the
// headless companion, so both produce the same orbits, bytes and pixels.

#include <cassert>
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

// What the cycle does with the picture of each run. Every run starts by clearing it, so the
// picture after a run is that run's alone: a program that shows only the last picture need
// not draw the others.
enum class Plotting {
    kEveryRun,   // cleared and drawn on every key, as the window shows it
    kLatestRun,  // drawn by DrawLatestRun only, from the values each run keeps
    kNone,       // never drawn: the image never gets a surface
};

// A run that ended: what a reader who cannot see its picture is told about it.
struct RunSummary {
    std::int32_t map = kHalfTurnMap;  // the map it ran
    int steps = 0;                    // its numbered lines
    double last_value = 0;            // the value of its last step
};

// A start chosen rather than drawn: the double a run starts from and the number it stands for.
struct ChosenStart {
    double value = 0;
    Fraction exact;
};

// What orbits-trace's --map, --start and --steps fix for every run. What is left unset goes as
// the window goes: the maps in turn, a drawn start, and a step every PlotStep pixels.
struct RunChoice {
    std::optional<std::int32_t> map;  // kHalfTurnMap, kDoublingMap or kShiftMap
    // No draw is made for it: the random source then serves the shift map's bits alone.
    std::optional<ChosenStart> start;
    int steps = 0;  // >= 1, or 0: StepsForWidth of the image's width
};

class KeyCycle {
public:
    // With TraceFormat::kCsv the runs write CSV rows (and never an empty line), which only
    // a cycle that does not draw every run takes: the window shows the trace.
    KeyCycle(TImage& image, TextOutput& output, Plotting plotting = Plotting::kEveryRun,
             TraceFormat format = TraceFormat::kTrace, const RunChoice& choice = {})
        : image_(image), output_(output), plotting_(plotting), format_(format), choice_(choice) {
        assert(format == TraceFormat::kTrace || plotting != Plotting::kEveryRun);
    }

    // The window's creation: the first key runs the half-turn map, or the chosen one.
    void Start() { MapSelector = choice_.map.value_or(kHalfTurnMap); }

    // The steps of every run.
    int Steps() const;

    // One character: clear the picture, draw a start value (or take the chosen one), run the
    // orbit of the current map, then move on to the next map (unless one is chosen). An EInOutError
    // from the run passes through before the map moves on, so the next key repeats the same map;
    // draws made stay consumed. Returns what the run was, for the words that stand in for its
    // picture.
    RunSummary RunKey();

    // Moves on as `count` keys would, writing and drawing nothing: the next map and the random
    // source end up where those keys leave them, in a few dozen steps however many keys. (A
    // run's draws follow from its map and the image's width alone: its start value, and one
    // per step of the shift map.) So a part of the trace can be made from its first key on.
    // The latest run is then unknown: DrawLatestRun draws nothing until the next key.
    void SkipKeys(std::int64_t count);

    // With kLatestRun: clears the image and plots the latest run on it, the whole run or,
    // when a failed write cut it short, its steps up to the failing one. The image then
    // holds exactly what kEveryRun would have left on it. Nothing before the first key.
    void DrawLatestRun();

    // The steps of the latest run that got through their write: all of them, or those before
    // the one whose write failed. 0 with kNone, and after SkipKeys.
    int LatestRunSteps() const { return static_cast<int>(latest_run_.size()); }
    // Their values, step 0 first; none with kNone.
    std::span<const double> LatestRun() const { return latest_run_; }

    // 0, 1 or 2: the map of the next run.
    std::int32_t MapSelector = kHalfTurnMap;
    RandomSource random;

private:
    TImage& image_;
    TextOutput& output_;
    const Plotting plotting_;
    const TraceFormat format_;
    const RunChoice choice_;
    std::int64_t keys_ = 0;  // run or skipped: the next key's number is one more
    bool has_run_ = false;
    std::vector<double> latest_run_;  // the plotted steps of the latest run, but with kNone
};

}  // namespace orbits
