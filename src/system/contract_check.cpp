// What every backend must provide: the build links this against each backend, so that one that
// lacks a function fails to link here, with the linker naming the function and the line below
// that asks for it. The command-line part is command_line_contract.cpp.

#include "contract.h"
#include "native_window.h"
#include "system.h"

int main() {
    using namespace orbits;
    Require(&StartProcess);        // system.h: set up the process
    Require(&StandardOutput);      // system.h: standard output as an output device
    Require(&ExecutableFileName);  // system.h: the executable's name, for the error box
    Require(&ScreenFactsAt);       // native_window.h: the screen's dpi and room
    Require(&OpenNativeWindow);    // native_window.h: the window itself
}
