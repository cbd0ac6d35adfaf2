#pragma once
// The values the benchmarks format: the first 1,024 values the program writes after it
// starts, run by run as the key cycle makes them (half-turn, doubling, shift, and again), so
// the mix of magnitudes is the one a user meets.

#include <array>
#include <cstdint>

#include "orbit_maps.h"
#include "orbit_run.h"

namespace orbits {

inline std::array<double, 1024> FirstOrbitValues() {
    constexpr int kStepsPerRun = 862 / PlotStep + 1;
    std::array<double, 1024> values{};
    RandomSource random;
    std::size_t count = 0;
    for (std::int32_t selector = kHalfTurnMap; count < values.size();
         selector = (selector + 1) % 3) {
        double a = random.NextRandom();
        for (int step = 0; step < kStepsPerRun && count < values.size(); ++step) {
            a = Iterate(selector, a, random);
            values[count++] = a;
        }
    }
    return values;
}

}  // namespace orbits
