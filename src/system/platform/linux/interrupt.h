#pragma once

// What the Linux platform's handler for Ctrl+C, SIGTERM, SIGHUP and SIGQUIT does before the
// process ends.

#include <string>

namespace orbits {

// While `name` is not empty, an interrupt that ends the process first removes the file `name`
// in the folder open as `folder`: a new file that would otherwise be left half-written beside
// the one it was to replace. Empty: nothing is removed.
void RemoveOnInterrupt(int folder, const std::string& name);

}  // namespace orbits
