#include "key_cycle.h"

#include <cassert>

#include "orbit_run.h"

namespace orbits {

RunSummary KeyCycle::RunKey() {
    RunSummary run{.map = MapSelector, .steps = image_.Width() / PlotStep + 1};
    // Counted before the run, which may fail: the key was typed whether or not its run ends.
    const RunFormat format{format_, ++keys_};
    switch (plotting_) {
        case Plotting::kEveryRun: {
            ClearImage(image_);
            const double x0 = random.NextRandom();
            // Plotted after the run rather than step by step, to the same pixels, so that the
            // steps it got through are known also when a failed write cuts it short.
            try {
                run.last_value = TraceOrbit(image_.Width(), output_, random, MapSelector, x0,
                                            &latest_run_, format);
            } catch (...) {
                PlotOrbit(image_, latest_run_);
                throw;
            }
            PlotOrbit(image_, latest_run_);
            break;
        }
        case Plotting::kLatestRun: {
            has_run_ = true;
            const double x0 = random.NextRandom();
            run.last_value =
                TraceOrbit(image_.Width(), output_, random, MapSelector, x0, &latest_run_, format);
            break;
        }
        case Plotting::kNone: {
            const double x0 = random.NextRandom();
            run.last_value =
                TraceOrbit(image_.Width(), output_, random, MapSelector, x0, nullptr, format);
            break;
        }
    }
    MapSelector = MapSelector + 1;
    if (MapSelector > kShiftMap) MapSelector = kHalfTurnMap;
    return run;
}

void KeyCycle::SkipKeys(std::int64_t count) {
    assert(count >= 0 && MapSelector >= kHalfTurnMap && MapSelector <= kShiftMap);
    const std::int64_t steps = image_.Width() / PlotStep + 1;
    // Key k from here runs map (MapSelector + k) mod 3: the first shift-map key is key
    // kShiftMap - MapSelector, and every third one after it.
    const std::int64_t first_shift = kShiftMap - MapSelector;
    const std::int64_t shift_keys = count > first_shift ? (count - 1 - first_shift) / 3 + 1 : 0;
    random.Skip(static_cast<std::uint64_t>(count + shift_keys * steps));
    MapSelector = static_cast<std::int32_t>((MapSelector + count % 3) % 3);
    keys_ += count;
    has_run_ = false;
    latest_run_.clear();
}

void KeyCycle::DrawLatestRun() {
    if (plotting_ != Plotting::kLatestRun || !has_run_) return;
    ClearImage(image_);
    PlotOrbit(image_, latest_run_);
}

}  // namespace orbits
