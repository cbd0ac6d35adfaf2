// orbits-trace: the window program's key cycle without a display.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "key_cycle.h"
#include "picture_file.h"
#include "png_file.h"
#include "system.h"
#include "trace_options.h"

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
    StartProcess();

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
    std::unique_ptr<PictureFile> picture_file;
    if (!options.picture.empty()) {
        if (!PngAvailable()) {
            return Fail(kExitUsage, "--picture is not available: this build has no PNG support");
        }
        picture_file = std::make_unique<PictureFile>(options.picture);
        if (!picture_file->error().empty()) return Fail(kExitUsage, picture_file->error());
    }

    TextOutput output(StandardOutput());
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
        if (const std::string error = picture_file->Save(image.canvas()->bitmap());
            !error.empty()) {
            status = Fail(kExitFailure, error);
        }
    }
    return status;
}
