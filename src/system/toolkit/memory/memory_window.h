#pragma once

// The in-memory window: a native window with no display, for tests. A test sets up the
// screen, opens the program's window as the program does, and then acts as the user and looks
// as the user would: types key strokes, resizes, dismisses the error box, and reads the client
// area's pixels and the box.
//
// It is also the smallest complete window backend: a new toolkit starts as a copy of this
// folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"
#include "native_window.h"

namespace orbits::memory {

// The background colour of the in-memory window (the system's button face elsewhere).
inline constexpr Color kButtonFace{212, 208, 200};

struct ErrorBox {
    std::string title, text;
};

class MemoryWindow final : public NativeWindow {
public:
    MemoryWindow(const NativeWindowRequest& request, WindowEvents& events);
    ~MemoryWindow() override;

    PixelFormat Format() const override { return PixelFormat::kRgb24; }
    void SetIcon(const FrameView& icon) override;
    void Invalidate() override { repaint_pending_ = true; }
    void ShowErrorBox(const std::string& title, const std::string& text) override;
    // Shows the window and returns at once: no user is there to type or to close it, so it
    // is as if the window were closed as soon as it showed.
    void Run() override { shown_ = true; }

    // --- The user's side ---
    // One key stroke.
    KeyOutcome Press(const KeyStroke& stroke);
    // Each character of the UTF-8 `text` as one plain key stroke that types it: the outcome
    // of each.
    std::vector<KeyOutcome> Type(std::string_view text);
    // The client area takes a new size, as when the window is maximized.
    void Resize(Size client);
    // Presses OK on the error box.
    void DismissErrorBox();
    // Asks the explorer for a run, its table to show at most `shown_rows` rows. The view
    // (its picture in Format()) is valid until the next request.
    ExplorerView Explore(std::string_view map, std::string_view start, std::string_view steps,
                         int shown_rows) {
        return events_.Explore({map, start, steps, shown_rows}, Format());
    }

    // --- What the user sees ---
    const NativeWindowRequest& request() const { return request_; }
    Size client() const { return client_; }
    bool shown() const { return shown_; }
    // True when the shared window asked for a repaint that Paint has not yet done.
    bool repaint_pending() const { return repaint_pending_; }
    // Paints the client area as the window shows it: the picture and the background colour.
    Bitmap Paint();
    // The error box while it is open.
    const std::optional<ErrorBox>& error_box() const { return error_box_; }
    // How many error boxes have been shown in all.
    int error_boxes_shown() const { return error_boxes_shown_; }
    const std::optional<Bitmap>& icon() const { return icon_; }
    // What the picture shows, in words, as a screen reader would have it.
    std::string_view picture_text() const { return events_.PictureText(); }
    // What the next key will do, in words, as a status line would show it.
    std::string_view status_text() const { return events_.StatusText(); }
    // The table of the runs, as the user would save it.
    std::string table() const { return events_.Table(); }
    // The explorer's table, as the user would save it.
    std::string_view explorer_table() const { return events_.ExplorerTable(); }

private:
    NativeWindowRequest request_;
    WindowEvents& events_;
    Size client_;
    bool shown_ = false;
    bool repaint_pending_ = false;
    std::optional<ErrorBox> error_box_;
    int error_boxes_shown_ = 0;
    std::optional<Bitmap> icon_;
};

// The screen the in-memory window opens on: set up by a test before it opens a window, read
// after.
struct MemoryScreen {
    ScreenFacts screen;
    // The texts the status line of the window opened last may show, as it asked.
    std::vector<std::string> status_texts;
    // The window opened last, while it is open.
    MemoryWindow* window = nullptr;
};

// The one screen of the process.
MemoryScreen& Screen();

// Back to a new screen's state, for the next test; no window may be open.
void ResetScreen();

}  // namespace orbits::memory
