#pragma once

// The native window: the little a system must do for the shared window of window.h, and what
// it reports back. A backend opens one top-level window, shows finished pixels in it, shows a
// modal box, hands over every key stroke and runs the loop. Everything else a window does
// needs no system and is shared (src/window): the size scaled to the screen's text, which key
// strokes count as characters, running the key handler and the error box's flow, the
// picture's layout and its pixel format.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"
#include "geometry.h"

namespace orbits {

// The screen a window opens on, as its system measures it.
struct ScreenFacts {
    // The pixels per inch the desktop uses for text: 96 on a plain screen, 192 at a scale of
    // two. 0 or less when the system cannot say.
    double vertical_dpi = 96;
    // The largest client area seen whole where the window opens, for a system that limits it
    // (a web page, whose canvas must fit its viewport). None where a window may be larger
    // than the screen, as a desktop window may.
    std::optional<Size> room;
};

// The keys the key policy tells apart. A system that cannot tell says kOther.
enum class KeyKind {
    kOther,       // a key that types what its text says: letters, Space, Enter, Escape, ...
    kTab,         // the Tab key (Ctrl+I gives the same character from another key)
    kNavigation,  // the arrows, Home, End, Page Up, Page Down
    kEditing,     // Insert and Delete: Delete may come with a DEL character all the same
    kFunction,    // F1 and up
    kModifier,    // Shift, Ctrl, Alt and their like, pressed alone
};

// One key stroke as the system decoded it.
struct KeyStroke {
    KeyKind kind = KeyKind::kOther;
    // The character it typed, in UTF-8: empty when it typed none; it may be a control
    // character, or a single NUL byte (Ctrl+Space).
    std::string_view text;
    bool ctrl = false;
    bool alt = false;  // AltGr is not Alt: a system reports it as Ctrl with Alt, or neither
    // The text is the key's own character, not what the key typed with Ctrl: a system whose
    // key events name the key (a page's keydown) hands Ctrl+key so, and the key policy works
    // out the control character it types (ControlCharacter, key_policy.h).
    bool names_key = false;
};

// What became of a key stroke.
enum class KeyOutcome {
    kNotACharacter,  // the key policy left it to the system (focus navigation, menus)
    kRan,            // the key handler ran and returned
    kFailed,         // an error escaped the key handler, and the error box is up
    kIgnored,        // a character, but the error box is open: the window takes no input
};

// How a backend's screen takes pixels.
enum class PixelFormat {
    kRgb24,   // red, green, blue: 3 bytes a pixel
    kBgrx32,  // blue, green, red and a byte of 0: a 32-bit pixel with blue in its low byte
    kRgba32,  // red, green, blue and an alpha of 255
};

// What the client area shows, ready for the screen: the picture from its top-left corner
// (width × height pixels, none when either is 0) and the background colour in the rectangles
// around it. Valid until the next call that asks for one, or the next key.
struct FrameView {
    const std::uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    std::size_t stride = 0;  // bytes from the start of one row to the next
    std::span<const Rect> background;
};

// One run the user asks an explorer beside the picture for, on a system that shows one (a
// page's): the map chosen and the start and steps as typed, which the program reads.
struct ExplorerRequest {
    std::string_view map, start, steps;
    // The most rows of the run's table the system shows: a table of a million rows is of use
    // to no one on a screen. The program may add the row it marks when that lies beyond.
    int shown_rows = 0;
};

// The program's answer to an ExplorerRequest, valid until the next one.
struct ExplorerView {
    // One line saying why the run could not be made; then the rest is empty.
    std::string_view error;
    // What the run shows, in words: where the computed orbit leaves the true one, and how
    // many of its steps the table shows.
    std::string_view words;
    // The run's picture, in the format asked for (background empty: the picture is whole).
    FrameView picture;
    // The table's column names, then its rows, each with one cell a column; a row without
    // cells stands for rows left out between the ones around it.
    std::span<const std::string> header;
    std::span<const std::vector<std::string>> rows;
    int marked_row = -1;  // the row to mark (an index into rows), -1 for none
};

// The shared window's side, which the backend calls.
class WindowEvents {
public:
    // One key stroke on the window.
    virtual KeyOutcome KeyTyped(const KeyStroke& stroke) = 0;
    // The client area now has this size (a window shown maximized grows before the first
    // key). Not called for minimizing: the window comes back at the size it had.
    virtual void Resized(Size client) = 0;
    // The user dismissed the error box that ShowErrorBox showed.
    virtual void ErrorBoxClosed() = 0;
    // What to paint, in the screen's format.
    virtual FrameView Frame(PixelFormat format) = 0;
    // What the picture shows, in words (TForm::SetPictureText): empty when the program has
    // not said. Valid until the next key.
    virtual std::string_view PictureText() = 0;
    // What the next key will do, in words, for a status line (TForm::SetStatusText): empty
    // when the program has not said. Valid until the next key.
    virtual std::string_view StatusText() = 0;
    // The runs as a table for the user to save (TForm::OnTable): empty when the program
    // keeps none.
    virtual std::string Table() = 0;
    // Runs what an explorer beside the picture asks for (TForm::OnExplore), leaving the keys'
    // runs as they were. Without a handler, an answer with an error.
    virtual ExplorerView Explore(const ExplorerRequest& request, PixelFormat format) = 0;
    // The whole table of the latest run Explore made, for the user to save (CSV): empty
    // before there is one. Valid until the next Explore.
    virtual std::string_view ExplorerTable() = 0;

protected:
    ~WindowEvents() = default;
};

// A window as it is asked of the system.
struct NativeWindowRequest {
    Point position;  // the outer top-left corner (frame included) on the screen
    Size client;
    std::string caption;
    // The maps an explorer beside the picture offers, by the names ExplorerRequest takes; a
    // system that shows no explorer, or an empty list, shows none.
    std::vector<std::string> explorer_maps = {};
};

// One open top-level window of fixed client size, with a border and no maximize button, the
// button-face colour as its background and no control that takes the focus, so that the
// window itself receives every key.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // The format the window's screen takes pixels in: its frames and its icon come in it.
    virtual PixelFormat Format() const = 0;
    // The picture the window manager and the task bar show for the window, in Format(); the
    // view lives for this call alone.
    virtual void SetIcon(const FrameView& icon) = 0;
    // Asks for a repaint (WindowEvents::Frame) once no input is waiting, so that characters
    // typed ahead all run before a picture is shown.
    virtual void Invalidate() = 0;
    // Shows a modal error box with an error icon, `text` and one OK button, captioned
    // `title`, owned by no window. While it is open the window takes no input. When the user
    // dismisses it, the backend calls WindowEvents::ErrorBoxClosed and gives the window the
    // keyboard again; a backend whose loop is its own returns at once and calls it later.
    virtual void ShowErrorBox(const std::string& title, const std::string& text) = 0;
    // Shows the window as the launcher asked (minimized, maximized or normally) and handles
    // events until the user closes it. On a system whose loop is its own (a web page) it
    // hands the thread to that loop and never returns.
    virtual void Run() = 0;
};

// The screen at `position`, where a window is about to open with a status line that shows one
// of `status_texts` at a time: a system that fits the window to its room below a status line
// measures the line with each of them, the tallest counting.
ScreenFacts ScreenFactsAt(Point position, std::span<const std::string> status_texts);

// Opens the window, not yet shown; `events` outlives it. A system that cannot open one ends
// the program with a one-line message on standard error, in the program's name.
std::unique_ptr<NativeWindow> OpenNativeWindow(const NativeWindowRequest& request,
                                               WindowEvents& events);

}  // namespace orbits
