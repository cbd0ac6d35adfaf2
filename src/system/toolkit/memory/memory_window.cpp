// The in-memory side of native_window.h.

#include "memory_window.h"

#include <cassert>
#include <memory>

#include "unicode.h"

namespace orbits {

namespace memory {

MemoryWindow::MemoryWindow(const NativeWindowRequest& request, WindowEvents& events)
    : request_(request), events_(events), client_(request.client) {}

MemoryWindow::~MemoryWindow() {
    if (Screen().window == this) Screen().window = nullptr;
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

namespace {

// Copies the RGB pixels of `view` onto `screen` from its top-left corner.
void CopyPixels(const FrameView& view, Bitmap& screen) {
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* rgb = view.pixels + y * view.stride;
        for (int x = 0; x < view.width; ++x, rgb += 3) {
            screen.set_pixel(x, y, {rgb[0], rgb[1], rgb[2]});
        }
    }
}

}  // namespace

void MemoryWindow::SetIcon(const FrameView& icon) {
    icon_.emplace(icon.width, icon.height, kButtonFace);
    CopyPixels(icon, *icon_);
}

Bitmap MemoryWindow::Paint() {
    repaint_pending_ = false;
    Bitmap screen(client_.width, client_.height, kButtonFace);
    const FrameView frame = events_.Frame(Format());
    CopyPixels(frame, screen);
    for (const Rect& rect : frame.background) screen.Fill(rect, kButtonFace);
    return screen;
}

MemoryScreen& Screen() {
    static MemoryScreen screen;
    return screen;
}

void ResetScreen() {
    assert(Screen().window == nullptr);
    Screen() = MemoryScreen{};
}

}  // namespace memory

ScreenFacts ScreenFactsAt(Point /*position*/, std::span<const std::string> status_texts) {
    memory::Screen().status_texts.assign(status_texts.begin(), status_texts.end());
    return memory::Screen().screen;
}

std::unique_ptr<NativeWindow> OpenNativeWindow(const NativeWindowRequest& request,
                                               WindowEvents& events) {
    auto window = std::make_unique<memory::MemoryWindow>(request, events);
    memory::Screen().window = window.get();
    return window;
}

}  // namespace orbits
