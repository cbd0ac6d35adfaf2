#pragma once

// The page's explorer: one run of a map from a start a person types, for as many steps as
// they ask, with the true orbit beside it. It is orbits-trace with --map, --start, --steps and
// --format csv for one key, made by the same code, so the page's table and its saved CSV are
// the companion's bytes.

#include <string>
#include <string_view>

#include "image.h"

namespace orbits {

struct Exploration {
    std::string error;  // one line, as orbits-trace would say it; empty when the inputs were good
    std::string csv;    // byte for byte what `orbits-trace --map M --start X --steps N --format
                        // csv` writes (one key)
    int first_departure = -1;  // the first step where |computed - exact| > 0.01; -1 when none
                               // (and for the shift map)
};

// One run of `map` ("half-turn", "doubling", "shift") from `start` for `steps` (texts exactly as
// the options take them), drawn on `image` with the window's drawing rules (cleared first;
// the caller sizes the image). It has a random source of its own, from its beginning, as
// orbits-trace has: the key cycle of the window is not touched. With bad inputs nothing is
// drawn and the CSV is empty.
Exploration Explore(std::string_view map, std::string_view start, std::string_view steps,
                    TImage& image);

}  // namespace orbits
