// orbits: the window program. Every character typed into its window runs one orbit; the
// trace goes to standard output.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"

namespace {

orbits::TextOutput& Trace() {
    // Static, so that it outlives main: the display can vanish under the window (the X
    // server ends, the session closes), and the toolkit then ends the program from deep
    // inside its event loop with exit().
    static orbits::FileDescriptorDevice device(STDOUT_FILENO);
    static orbits::TextOutput output(device);
    return output;
}

// Runs at every exit, also the toolkit's: the tail of the trace still in the buffer is
// written, not lost. After main's own Close the buffer is empty and this does nothing.
void WriteTraceTail() { Trace().Close(); }

}  // namespace

int main() {
    using namespace orbits;
    ReserveStandardDescriptors();
    // A closed pipe or an exceeded file size limit must become a write error in the error
    // box, not end the program. Ctrl+C and a closed terminal keep ending it at once.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    TextOutput& output = Trace();
    std::atexit(WriteTraceTail);
    {
        TForm1 form(output);
        Form1 = &form;
        RunApplication(form);
        Form1 = nullptr;
    }
    // The tail of the trace goes out only now; losing it is a failure, not a success.
    if (const int code = output.Close(); code != kNoError) {
        std::fprintf(stderr, "orbits: %s\n", IoErrorMessage(code).c_str());
        return 1;
    }
    return 0;
}
