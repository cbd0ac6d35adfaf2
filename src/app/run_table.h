#pragma once

// The window's runs as the table orbits-trace --format csv writes for the same keys (csv_row.h),
// for a user to save. Kept as the little that makes the runs again, not as their rows: where
// each unbroken stretch of runs began (its first key's number, its map, the random source and
// the image's width). The rows are made when asked for, by the key cycle's own code, so they
// are the companion's bytes; ten thousand keys' rows take some 300 MB, their record a few
// dozen bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "orbit_maps.h"

namespace orbits {

class RunTable {
public:
    // A key is about to run the map `selector`, drawing from `random` as it stands, on an
    // image `width` wide.
    void KeyStarted(std::int32_t selector, const RandomSource& random, int width);
    // The run of the key last started ended.
    void KeyEnded();
    // The run of the key last started stopped at a failed write, after `steps_written` steps
    // got through theirs: its rows are theirs, as its trace holds their lines.
    void KeyStopped(int steps_written);

    // The header row, then the rows of every run, in order, CR LF after each.
    std::string Csv() const;

private:
    // Keys first_key, first_key + 1, ... one after the other, every run but the last ended;
    // the last one too unless `last_steps` says how many of its steps it wrote.
    struct Stretch {
        std::int64_t first_key = 1;
        std::int32_t selector = kHalfTurnMap;
        RandomSource random;
        int width = 0;
        std::int64_t keys = 0;
        int last_steps = -1;
    };
    std::vector<Stretch> stretches_;
    std::int64_t keys_started_ = 0;
};

}  // namespace orbits
