// orbits: the window program. Every character typed into its window runs one orbit; the
// trace goes to standard output.

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app/main_window.h"

int main() {
    using namespace orbits;
    // A closed pipe or an exceeded file size limit must become a write error in the error
    // box, not end the program. Ctrl+C and a closed terminal keep ending it at once.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    FileDescriptorDevice device(STDOUT_FILENO);
    TextOutput output(device);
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
