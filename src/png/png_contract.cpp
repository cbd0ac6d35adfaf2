// What every PNG encoder must provide: the build links this against each encoder it makes, so
// that one that lacks a function fails to link here, with the linker naming the function and
// the line below that asks for it.

#include "contract.h"
#include "png_file.h"

int main() {
    using namespace orbits;
    Require(&PngAvailable);  // whether pictures can be written at all, before any work
    Require(&WritePng);      // the picture into an open file
}
