// What every window backend must provide: the build links this against each one, so that one
// that lacks a function fails to link here, with the linker naming the function and the line
// below that asks for it.

#include "contract.h"
#include "native_window.h"

int main() {
    using namespace orbits;
    Require(&ScreenFactsAt);     // the screen's dpi and room
    Require(&OpenNativeWindow);  // the window itself
}
