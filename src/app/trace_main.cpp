// orbits-trace: the window program's key cycle without a display.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "batched_trace.h"
#include "key_cycle.h"
#include "orbit_run.h"
#include "picture_file.h"
#include "png_file.h"
#include "progress_line.h"
#include "runtime.h"
#include "system.h"
#include "trace_options.h"

namespace {

using namespace orbits;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Standard output goes out in blocks this large when it is not a character device: a key's
// trace is 2.7 kB, so a pipe or a file takes one system call per two dozen keys instead of one
// per 128 bytes (the batched trace cuts its writes where these blocks end). On a character
// device every line still goes out as it ends.
constexpr std::size_t kBlockSize = BatchedTrace::kBlockSize;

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
        if (!line_) return;
        const std::string text = line_->Update(done, std::chrono::steady_clock::now() - start_);
        // Before the line is written, so that Ctrl+C blanks all of it even while it is.
        BlankOnInterrupt(line_->shown_length());
        Show(text);
    }
    void Erase() {
        if (!line_) return;
        Show(line_->Erase());
        BlankOnInterrupt(0);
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
    // The runtime's own name for the code, or its number with the system's words for it.
    std::string message = IoErrorMessage(code);
    if (const std::string words = SystemErrorText(code); !words.empty()) {
        message += " (" + words + ")";
    }
    return Fail(kExitFailure, message);
}

// The threads that make the trace on a file or a pipe. The writer and, for a pipe, its reader
// take a processor of their own: on two processors one thread makes the trace, as another
// would only take turns with them; a second helps where there are three or more.
int Makers() { return std::clamp(ProcessorsAvailable() - 1, 1, 2); }

// What this build's help tells of it.
TraceBuildFacts FactsOfThisBuild() {
    const GoneReaderEnding ending = HowGoneReaderEnds();
    return {PngAvailable(), ending.status, ending.signal, SystemName()};
}

// Saves the picture: `status`, or the failure to save it.
int SavePicture(PictureFile& picture_file, const TImage& image, int status) {
    if (const std::string error = picture_file.Save(image.canvas()->bitmap()); !error.empty()) {
        return Fail(kExitFailure, error);
    }
    return status;
}

// How the trace went out: 0 or the code of the failed write, and what draws on the image the
// picture it leaves, that of the last run or of the one a failed write cut short.
struct TraceWritten {
    int code = kNoError;
    std::function<void()> draw_picture;
};

// A file or a pipe: the trace is made and written on threads of their own, and the picture
// made again after.
TraceWritten WriteOnThreads(const TraceOptions& options, OutputDevice& device, TImage& image) {
    int code = kNoError;
    CutPoint stop;
    {
        BatchedTrace trace(device, options.keys, options.width, Makers(), options.format,
                           options.runs);
        Progress progress(options.keys);
        // The line moves on as the keys do: a reader that stalls the trace stalls it.
        std::int64_t keys_written = 0;
        while (!trace.Wait(ProgressLine::kRewriteEvery)) {
            if (const std::int64_t keys = trace.KeysWritten(); keys != keys_written) {
                keys_written = keys;
                progress.KeysDone(keys);
            }
        }
        code = trace.Code();
        stop = trace.Stop();
    }
    return {code, [&image, format = options.format, keys = options.keys, runs = options.runs,
                   stop] { DrawCutRun(image, format, keys, stop, runs); }};
}

// A terminal, the null device, or no standard output at all: line by line, on this thread.
// Only the picture of the last run is kept, and without a picture none: drawing the others
// would change no pixel of it.
TraceWritten WriteLineByLine(const TraceOptions& options, TextOutput& output, TImage& image,
                             bool picture) {
    const auto cycle =
        std::make_shared<KeyCycle>(image, output, picture ? Plotting::kLatestRun : Plotting::kNone,
                                   options.format, options.runs);
    cycle->Start();
    int code = kNoError;
    {
        Progress progress(options.keys);
        try {
            if (options.format == TraceFormat::kCsv) WriteCsvHeader(output);
            for (std::int64_t key = 0; key < options.keys; ++key) {
                cycle->RunKey();
                progress.KeysDone(key + 1);
            }
            // After a failure the rest of the buffer is dropped, not written: what reached
            // standard output stays an exact prefix of the trace.
            code = output.Close();
        } catch (const EInOutError& error) {
            code = error.ErrorCode;
        }
    }
    return {code, [cycle] { cycle->DrawLatestRun(); }};
}

int Run(int argc, char** argv) {
    StartProcess();

    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const TraceOptionsResult parsed = ParseTraceOptions(arguments);
    if (!parsed.error.empty()) return Fail(kExitUsage, parsed.error + " (see --help)");
    const TraceOptions& options = parsed.options;

    TextOutput output(StandardOutput(), kBlockSize);
    if (options.help || options.version) {
        output.Write(options.help ? TraceUsage(FactsOfThisBuild()) : TraceVersion());
        return WriteFailure(output.Close());
    }

    // Opened before the run, so that a path that cannot be written costs no work.
    std::unique_ptr<PictureFile> picture_file;
    if (!options.picture.empty()) {
        if (!PngAvailable()) {
            return Fail(kExitUsage, "--picture is not available: this build has no PNG support");
        }
        // The picture never takes the place of what a standard stream carries: written where
        // the trace goes it would overwrite it, or break into it.
        if (const std::optional<StandardStream> stream = StandardStreamAt(options.picture)) {
            return Fail(kExitUsage, "--picture " + options.picture + " is where standard " +
                                        (*stream == StandardStream::kOutput
                                             ? "output goes: it carries the trace"
                                             : "error goes: it carries the messages"));
        }
        picture_file = std::make_unique<PictureFile>(options.picture);
        if (!picture_file->error().empty()) return Fail(kExitFailure, picture_file->error());
    }

    TImage image(options.width, options.height);
    OutputDevice& standard_output = StandardOutput();
    // Runs too long for the threads' buffers (a great many steps) go line by line, to the same
    // bytes: the threads win on many short keys, not on one long one.
    const int steps = options.runs.steps > 0 ? options.runs.steps : StepsForWidth(options.width);
    const bool on_threads = options.keys > 0 && BatchedTrace::Takes(steps, options.format) &&
                            standard_output.Open() == kNoError &&
                            !standard_output.IsCharacterDevice();
    const TraceWritten written =
        on_threads ? WriteOnThreads(options, standard_output, image)
                   : WriteLineByLine(options, output, image, picture_file != nullptr);
    const int status = WriteFailure(written.code, picture_file.get());
    if (!picture_file) return status;
    written.draw_picture();
    return SavePicture(*picture_file, image, status);
}

}  // namespace

int main(int argc, char** argv) {
    // What no part of the program handles ends it with one line and status 1, whether it came
    // on this thread or on one of the trace's, and not by std::terminate: a picture being
    // written is then given up, and the file it was to replace left as it was.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(kExitFailure, "out of memory");
    } catch (const std::exception& error) {
        return Fail(kExitFailure, error.what());
    }
}
