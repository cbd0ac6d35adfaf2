// What every platform backend must provide: the build links this against each one, so that
// one that lacks a function fails to link here, with the linker naming the function and the
// line below that asks for it. The command-line part is command_line_contract.cpp.

#include "contract.h"
#include "system.h"

int main() {
    using namespace orbits;
    Require(&StartProcess);        // set up the process
    Require(&StandardOutput);      // standard output as an output device
    Require(&ExecutableFileName);  // the executable's name, for the error box
}
