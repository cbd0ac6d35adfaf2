// The in-memory side of system.h and native_window.h.

#include "memory_system.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "system.h"
#include "unicode.h"

namespace orbits {

namespace memory {

int MemoryOutput::WriteAll(std::span<const char> bytes_to_write) {
    if (failing_code != kNoError) return failing_code;
    bytes.append(bytes_to_write.data(), bytes_to_write.size());
    return kNoError;
}

MemoryWindow::MemoryWindow(const NativeWindowRequest& request, WindowEvents& events)
    : request_(request), events_(events), client_(request.client) {}

MemoryWindow::~MemoryWindow() {
    if (System().window == this) System().window = nullptr;
}

void MemoryWindow::ShowErrorBox(const std::string& title, const std::string& text) {
    // Modal: the shared window keeps keys away while it is open. It stays up until the test
    // dismisses it, as a page's box does.
    assert(!error_box_);
    error_box_ = ErrorBox{title, text};
    ++error_boxes_shown_;
}

KeyOutcome MemoryWindow::Press(const KeyStroke& stroke) { return events_.KeyTyped(stroke); }

std::vector<KeyOutcome> MemoryWindow::Type(std::string_view text) {
    // Split into characters through UTF-16 and back, so that each is whole.
    std::vector<KeyOutcome> outcomes;
    Utf16Characters characters;
    for (const char16_t unit : Utf16FromUtf8(text)) {
        if (const std::optional<std::string> character = characters.Take(unit)) {
            outcomes.push_back(Press({KeyKind::kOther, *character}));
        }
    }
    return outcomes;
}

void MemoryWindow::Resize(Size client) {
    client_ = client;
    events_.Resized(client);
}

void MemoryWindow::DismissErrorBox() {
    assert(error_box_);
    error_box_.reset();
    events_.ErrorBoxClosed();
}

Bitmap MemoryWindow::Paint() {
    repaint_pending_ = false;
    Bitmap screen(client_.width, client_.height, kButtonFace);
    const FrameView frame = events_.Frame(PixelFormat::kRgb24);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* rgb = frame.pixels + y * frame.stride;
        for (int x = 0; x < frame.width; ++x, rgb += 3) {
            screen.set_pixel(x, y, {rgb[0], rgb[1], rgb[2]});
        }
    }
    for (const Rect& rect : frame.background) screen.Fill(rect, kButtonFace);
    return screen;
}

MemorySystem& System() {
    static MemorySystem system;
    return system;
}

void ResetSystem() {
    assert(System().window == nullptr);
    System() = MemorySystem{};
}

}  // namespace memory

using memory::System;

void StartProcess() {}

OutputDevice& StandardOutput() { return System().standard_output; }

std::string ExecutableFileName() { return System().executable_file_name; }

ScreenFacts ScreenFactsAt(Point /*position*/) { return System().screen; }

std::unique_ptr<NativeWindow> OpenNativeWindow(const NativeWindowRequest& request,
                                               WindowEvents& events) {
    auto window = std::make_unique<memory::MemoryWindow>(request, events);
    System().window = window.get();
    return window;
}

bool ReaderIsGone(int /*code*/) { return false; }

void EndForGoneReader() { std::exit(141); }

bool IsTerminal(StandardStream stream) {
    return stream == StandardStream::kOutput ? System().output_is_terminal
                                             : System().error_is_terminal;
}

std::string SystemName() { return "memory"; }

GoneReaderEnding HowGoneReaderEnds() { return {141, ""}; }

// The in-memory system has no error words of its own: its codes are the runtime's.
std::string SystemErrorText(int /*code*/) { return {}; }

int ProcessorsAvailable() { return 1; }

// No keyboard to interrupt it.
void BlankOnInterrupt(std::size_t /*length*/) {}

// With the standard library alone: the new file beside the path, renamed over it. No links,
// devices or permissions to mind in the tests that use it.
FileReplacement StartReplacing(const std::string& path) {
    FileReplacement replacement;
    replacement.destination = path;
    std::error_code ignored;
    replacement.replaces = std::filesystem::exists(path, ignored);
    replacement.temporary = path + ".orbits-partial";
    replacement.file = std::fopen(replacement.temporary.c_str(), "wb");
    if (!replacement.file) {
        replacement.error = std::strerror(errno);
        replacement.temporary.clear();
    }
    return replacement;
}

std::string FinishReplacing(FileReplacement& replacement) {
    if (!replacement.file) return replacement.error;
    const bool closed = std::fclose(replacement.file) == 0;
    replacement.file = nullptr;
    std::error_code error;
    if (closed) std::filesystem::rename(replacement.temporary, replacement.destination, error);
    if (closed && !error) {
        replacement.temporary.clear();
        return {};
    }
    AbandonReplacing(replacement);
    return closed ? error.message() : "cannot close the file";
}

void AbandonReplacing(FileReplacement& replacement) {
    if (replacement.file) std::fclose(replacement.file);
    replacement.file = nullptr;
    std::error_code ignored;
    if (!replacement.temporary.empty()) std::filesystem::remove(replacement.temporary, ignored);
    replacement.temporary.clear();
}

}  // namespace orbits
