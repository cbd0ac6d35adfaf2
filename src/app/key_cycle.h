#pragma once

// The key cycle: what one typed character does. Shared by the window program and the
// headless companion, so both produce the same orbits, bytes and pixels.

#include <cstdint>

#include "image.h"
#include "orbit_drawing.h"
#include "orbit_maps.h"
#include "text_output.h"

namespace orbits {

class KeyCycle {
public:
    KeyCycle(TImage& image, TextOutput& output) : image_(image), output_(output) {}

    // The window's creation: the first key runs the half-turn map.
    void Start() { MapSelector = kHalfTurnMap; }

    // One character: clear the picture, draw a start value, run the orbit of the current
    // map, then move on to the next map. An EInOutError from the run passes through before
    // the map moves on, so the next key repeats the same map; draws made stay consumed.
    void RunKey();

    // 0, 1 or 2: the map of the next run.
    std::int32_t MapSelector = kHalfTurnMap;
    RandomSource random;

private:
    TImage& image_;
    TextOutput& output_;
};

}  // namespace orbits
