#pragma once

// What the Linux platform's handler for Ctrl+C and SIGTERM does before the process ends.

#include <string>

namespace orbits {

// While `path` is not empty, an interrupt that ends the process first removes the file at
// `path`: a new file that would otherwise be left half-written beside the one it was to
// replace. Empty: nothing is removed.
void RemoveOnInterrupt(const std::string& path);

}  // namespace orbits
