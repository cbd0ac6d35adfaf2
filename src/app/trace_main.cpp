// orbits-trace: the window program's key cycle without a display.

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "key_cycle.h"
#include "picture_file.h"
#include "png_file.h"
#include "progress_line.h"
#include "system.h"
#include "trace_options.h"

namespace {

using namespace orbits;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Standard output goes out in blocks this large when it is not a character device: a key's
// trace is 2.7 kB, so a pipe or a file takes one system call per two dozen keys instead of
// one per 128 bytes. On a character device every line still goes out as it ends.
constexpr std::size_t kBlockSize = 64 * 1024;

// The progress line on standard error, when that is a terminal on which no trace appears.
class Progress {
public:
    explicit Progress(std::int64_t total_keys) {
        if (IsTerminal(StandardStream::kError) && !IsTerminal(StandardStream::kOutput)) {
            line_.emplace(total_keys);
        }
    }
    ~Progress() { Erase(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void KeysDone(std::int64_t done) {
        if (line_) Show(line_->Update(done, std::chrono::steady_clock::now() - start_));
    }
    void Erase() {
        if (line_) Show(line_->Erase());
    }

private:
    static void Show(const std::string& text) {
        if (text.empty()) return;
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }

    std::optional<ProgressLine> line_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "orbits-trace: %s\n", message.c_str());
    return status;
}

// 0, or the status after a failed write to standard output with `code`, whose message is
// then on standard error. A reader that went away ends the program here, quietly.
int WriteFailure(int code, PictureFile* picture_file = nullptr) {
    if (code == kNoError) return 0;
    if (ReaderIsGone(code)) {
        if (picture_file) picture_file->Abandon();
        EndForGoneReader();
    }
    return Fail(kExitFailure, IoErrorMessage(code));
}

}  // namespace

int main(int argc, char** argv) {
    StartProcess();

    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const TraceOptionsResult parsed = ParseTraceOptions(arguments);
    if (!parsed.error.empty()) return Fail(kExitUsage, parsed.error + " (see --help)");
    const TraceOptions& options = parsed.options;

    TextOutput output(StandardOutput(), kBlockSize);
    if (options.help || options.version) {
        output.Write(options.help ? TraceUsage() : TraceVersion());
        return WriteFailure(output.Close());
    }

    // Opened before the run, so that a path that cannot be written costs no work.
    std::unique_ptr<PictureFile> picture_file;
    if (!options.picture.empty()) {
        if (!PngAvailable()) {
            return Fail(kExitUsage, "--picture is not available: this build has no PNG support");
        }
        picture_file = std::make_unique<PictureFile>(options.picture);
        if (!picture_file->error().empty()) return Fail(kExitFailure, picture_file->error());
    }

    // Only the picture of the last run is saved, and without --picture none: drawing the
    // others would change no pixel of it.
    TImage image(options.width, options.height);
    KeyCycle cycle(image, output, picture_file ? Plotting::kLatestRun : Plotting::kNone);
    cycle.Start();

    int code = kNoError;
    {
        Progress progress(options.keys);
        try {
            for (std::int64_t key = 0; key < options.keys; ++key) {
                cycle.RunKey();
                progress.KeysDone(key + 1);
            }
            // After a failure the rest of the buffer is dropped, not written: what reached
            // standard output stays an exact prefix of the trace.
            code = output.Close();
        } catch (const EInOutError& error) {
            code = error.ErrorCode;
        }
    }
    int status = WriteFailure(code, picture_file.get());
    if (picture_file) {
        cycle.DrawLatestRun();
        if (const std::string error = picture_file->Save(image.canvas()->bitmap());
            !error.empty()) {
            status = Fail(kExitFailure, error);
        }
    }
    return status;
}
