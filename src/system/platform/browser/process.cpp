// The browser side of system.h. The page is the process: it has no descriptors to protect and no
// signals, and its standard output is the console on the page.

#include "page_console.h"
#include "system.h"

namespace orbits {

void StartProcess() {}

OutputDevice& StandardOutput() {
    // Never destroyed, as on the other systems; a page is never torn down from inside anyway.
    static auto* const device = new PageConsoleDevice;
    return *device;
}

std::string ExecutableFileName() { return "orbits"; }

}  // namespace orbits
