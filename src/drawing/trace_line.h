#pragma once

// The trace's numbered line, one a step of a run, and how many bytes a run's lines take.

#include <cstdint>

#include "text_output.h"

namespace orbits {

// Writes the trace line of step `index` with value `a`: the index right-aligned in three
// columns (wider when it needs more), " : ", RealText(a), line end.
void WriteTraceLine(TextOutput& output, int index, double a);

// The bytes a run of `steps` steps (>= 1) writes: its lines and the empty line after them. It
// depends on nothing else, so every run on one image (StepsForWidth of its width) is as long
// as the first.
std::int64_t RunTextLengthOfSteps(std::int64_t steps);

}  // namespace orbits
