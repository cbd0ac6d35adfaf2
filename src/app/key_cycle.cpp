#include "key_cycle.h"

#include <cassert>

#include "orbit_run.h"

namespace orbits {

int KeyCycle::Steps() const {
    return choice_.steps > 0 ? choice_.steps : StepsForWidth(image_.Width());
}

RunSummary KeyCycle::RunKey() {
    const int steps = Steps();
    RunSummary run{.map = MapSelector, .steps = steps};
    // Counted before the run, which may fail: the key was typed whether or not its run ends.
    RunFormat format{format_, ++keys_, std::nullopt};
    if (choice_.start) format.exact_start = choice_.start->exact;
    const auto start = [this] {
        return choice_.start ? choice_.start->value : random.NextRandom();
    };
    switch (plotting_) {
        case Plotting::kEveryRun: {
            ClearImage(image_);
            const double x0 = start();
            // Plotted after the run rather than step by step, to the same pixels, so that the
            // steps it got through are known also when a failed write cuts it short.
            try {
                run.last_value =
                    TraceOrbit(steps, output_, random, MapSelector, x0, &latest_run_, format);
            } catch (...) {
                PlotOrbit(image_, latest_run_);
                throw;
            }
            PlotOrbit(image_, latest_run_);
            break;
        }
        case Plotting::kLatestRun: {
            has_run_ = true;
            const double x0 = start();
            run.last_value =
                TraceOrbit(steps, output_, random, MapSelector, x0, &latest_run_, format);
            break;
        }
        case Plotting::kNone: {
            const double x0 = start();
            run.last_value = TraceOrbit(steps, output_, random, MapSelector, x0, nullptr, format);
            break;
        }
    }
    if (!choice_.map) {
        MapSelector = MapSelector + 1;
        if (MapSelector > kShiftMap) MapSelector = kHalfTurnMap;
    }
    return run;
}

void KeyCycle::SkipKeys(std::int64_t count) {
    assert(count >= 0 && MapSelector >= kHalfTurnMap && MapSelector <= kShiftMap);
    const std::int64_t steps = Steps();
    // Key k from here runs map (MapSelector + k) mod 3: the first shift-map key is key
    // kShiftMap - MapSelector, and every third one after it. A chosen map runs on every key.
    std::int64_t shift_keys = 0;
    if (choice_.map) {
        shift_keys = *choice_.map == kShiftMap ? count : 0;
    } else {
        const std::int64_t first_shift = kShiftMap - MapSelector;
        shift_keys = count > first_shift ? (count - 1 - first_shift) / 3 + 1 : 0;
        MapSelector = static_cast<std::int32_t>((MapSelector + count % 3) % 3);
    }
    const std::int64_t start_draws = choice_.start ? 0 : count;
    random.Skip(static_cast<std::uint64_t>(start_draws + shift_keys * steps));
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
