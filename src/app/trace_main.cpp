// orbits-trace: the window program's key cycle without a display.

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/key_cycle.h"
#include "app/trace_options.h"
#include "platform/png_file.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "orbits-trace: %s\n", message.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orbits;
    ReserveStandardDescriptors();
    // A closed pipe or an exceeded file size limit must come back as a write error with its
    // message, not end the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const TraceOptionsResult parsed = ParseTraceOptions(arguments);
    if (!parsed.error.empty()) return Fail(kExitUsage, parsed.error + " (see --help)");
    const TraceOptions& options = parsed.options;
    if (options.help || options.version) {
        const std::string text = options.help ? TraceUsage() : TraceVersion();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : kExitFailure;
    }

    // Opened before the run, so that a path that cannot be written is a usage error and
    // costs no work.
    std::FILE* picture_file = nullptr;
    if (!options.picture.empty()) {
        picture_file = std::fopen(options.picture.c_str(), "wb");
        if (!picture_file) {
            return Fail(kExitUsage,
                        "cannot write " + options.picture + ": " + std::strerror(errno));
        }
    }

    FileDescriptorDevice device(STDOUT_FILENO);
    TextOutput output(device);
    TImage image(options.width, options.height);
    KeyCycle cycle(image, output);
    cycle.Start();

    std::string failure;
    try {
        for (std::int64_t key = 0; key < options.keys; ++key) cycle.RunKey();
        // After a failure the rest of the buffer is dropped, not written: what reached
        // standard output stays an exact prefix of the trace.
        if (const int code = output.Close(); code != kNoError) failure = IoErrorMessage(code);
    } catch (const EInOutError& error) {
        failure = error.what();
    }

    int status = failure.empty() ? 0 : kExitFailure;
    if (!failure.empty()) Fail(kExitFailure, failure);
    if (picture_file) {
        // A half-written picture is removed, but only a plain file: the path may name a
        // device or a pipe (/dev/full, a FIFO) that is not ours to delete.
        struct stat status_of_file {};
        const bool plain_file =
            fstat(fileno(picture_file), &status_of_file) == 0 && S_ISREG(status_of_file.st_mode);
        std::string error = WritePng(picture_file, *image.picture());
        if (std::fclose(picture_file) != 0 && error.empty()) error = std::strerror(errno);
        if (!error.empty()) {
            if (plain_file) std::remove(options.picture.c_str());
            status = Fail(kExitFailure, "cannot write " + options.picture + ": " + error);
        }
    }
    return status;
}
