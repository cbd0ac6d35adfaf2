#include "key_cycle.h"

namespace orbits {

void KeyCycle::RunKey() {
    ClearImage(image_);
    const double x0 = random.NextRandom();
    DrawOrbit(image_, output_, random, MapSelector, x0);
    MapSelector = MapSelector + 1;
    if (MapSelector > kShiftMap) MapSelector = kHalfTurnMap;
}

}  // namespace orbits
