#include "key_cycle.h"

namespace orbits {

void KeyCycle::RunKey() {
    switch (plotting_) {
        case Plotting::kEveryRun: {
            ClearImage(image_);
            const double x0 = random.NextRandom();
            DrawOrbit(image_, output_, random, MapSelector, x0);
            break;
        }
        case Plotting::kLatestRun: {
            has_run_ = true;
            const double x0 = random.NextRandom();
            TraceOrbit(image_.Width(), output_, random, MapSelector, x0, &latest_run_);
            break;
        }
        case Plotting::kNone: {
            const double x0 = random.NextRandom();
            TraceOrbit(image_.Width(), output_, random, MapSelector, x0, nullptr);
            break;
        }
    }
    MapSelector = MapSelector + 1;
    if (MapSelector > kShiftMap) MapSelector = kHalfTurnMap;
}

void KeyCycle::DrawLatestRun() {
    if (plotting_ != Plotting::kLatestRun || !has_run_) return;
    ClearImage(image_);
    PlotOrbit(image_, latest_run_);
}

}  // namespace orbits
