// orbits: the window program. Every character typed into its window runs one orbit; the
// trace goes to standard output.

#include <cstdio>
#include <cstdlib>

#include "main_window.h"
#include "runtime.h"
#include "system.h"

namespace {

orbits::TextOutput& Trace() {
    // Static, so that it outlives main: the display can vanish under the window (the X
    // server ends, the session closes), and the toolkit then ends the program from deep
    // inside its event loop with exit().
    static orbits::TextOutput output(orbits::StandardOutput());
    return output;
}

// Runs at every exit, also the toolkit's: the tail of the trace still in the buffer is
// written, not lost. After main's own Close the buffer is empty and this does nothing.
void WriteTraceTail() { Trace().Close(); }

}  // namespace

int main() {
    using namespace orbits;
    // A failed write becomes the error box, not the end of the program.
    StartProcess();

    TextOutput& output = Trace();
    std::atexit(WriteTraceTail);
    {
        TForm1 Form1(output);
        RunApplication(Form1);
    }
    // The tail of the trace goes out only now; losing it is a failure, not a success.
    if (const int code = output.Close(); code != kNoError) {
        std::fprintf(stderr, "orbits: %s\n", IoErrorMessage(code).c_str());
        return 1;
    }
    return 0;
}
