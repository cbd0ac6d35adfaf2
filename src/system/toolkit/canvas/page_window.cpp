// The native window on a web page: a canvas of the page, of the window's client size in device
// pixels. The page's script decodes every key stroke and calls orbits_form_key; on the next
// animation frame it calls orbits_form_draw, which puts the frame on the canvas. So every
// key typed ahead runs, in order, and only the last picture is drawn.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "native_window.h"
#include "page_bridge.h"
#include "unicode.h"

namespace orbits {

namespace {

class PageWindow final : public NativeWindow {
public:
    PageWindow(const NativeWindowRequest& request, WindowEvents& events)
        : client_(request.client), explorer_maps_(request.explorer_maps), events_(events) {}

    PixelFormat Format() const override { return PixelFormat::kRgba32; }

    void SetIcon(const FrameView& icon) override {
        orbits_page_set_icon(icon.pixels, icon.width, icon.height);
    }

    // The page draws on its next animation frame after every key anyway.
    void Invalidate() override {}

    void ShowErrorBox(const std::string& title, const std::string& text) override {
        // The page's box is a dialog of its own; orbits_form_error_box_closed says when it
        // was dismissed.
        orbits_page_show_error(title.c_str(), text.c_str());
    }

    void Run() override;

    WindowEvents& events() { return events_; }

    void Draw() {
        const FrameView frame = events_.Frame(Format());
        if (frame.width > 0) orbits_page_put_picture(frame.pixels, frame.width, frame.height);
        for (const Rect& rect : frame.background) {
            orbits_page_fill_background(rect.left, rect.top, rect.right - rect.left,
                                        rect.bottom - rect.top);
        }
        // The words are the program's, a sentence or two: far below the int range.
        const std::string_view words = events_.PictureText();
        orbits_page_set_picture_text(words.data(), static_cast<int>(words.size()));
        const std::string_view status = events_.StatusText();
        orbits_page_set_status_text(status.data(), static_cast<int>(status.size()));
    }

    void SaveTable() {
        // Within the int range: the page's memory ends at 2 GB.
        const std::string table = events_.Table();
        orbits_page_save_table(table.data(), static_cast<int>(table.size()));
    }

    void Explore(int shown_rows);

    void SaveExplorerTable() {
        const std::string_view table = events_.ExplorerTable();
        orbits_page_save_explorer_table(table.data(), static_cast<int>(table.size()));
    }

    void ShowExplorer() {
        if (explorer_maps_.empty()) return;
        std::vector<const char*> names;
        for (const std::string& name : explorer_maps_) names.push_back(name.c_str());
        orbits_page_show_explorer(names.data(), static_cast<int>(names.size()));
    }

private:
    Size client_;
    std::vector<std::string> explorer_maps_;
    WindowEvents& events_;
};

// The window that Run showed: a page shows one.
PageWindow* shown_window = nullptr;

// The explorer's input `field` as the user left it (orbits_page_explorer_input).
std::string ExplorerInput(int field) {
    std::string text(16, '\0');
    int length = orbits_page_explorer_input(field, text.data(), static_cast<int>(text.size()));
    if (length >= static_cast<int>(text.size())) {
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = orbits_page_explorer_input(field, text.data(), static_cast<int>(text.size()));
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void PageWindow::Explore(int shown_rows) {
    const std::string map = ExplorerInput(0), start = ExplorerInput(1), steps = ExplorerInput(2);
    const ExplorerView view = events_.Explore({map, start, steps, shown_rows}, Format());
    if (!view.error.empty()) {
        const std::string error(view.error);
        orbits_page_show_exploration(error.c_str(), "", nullptr, 0, 0, nullptr, 0, 0, -1);
        return;
    }
    // The page takes NUL-ended texts: the cells are copied once, and pointed at.
    std::vector<std::string> texts;
    texts.emplace_back(view.words);
    const std::size_t columns = view.header.size();
    std::vector<const char*> cells;
    cells.reserve(columns * (view.rows.size() + 1));
    for (const std::string& name : view.header) cells.push_back(name.c_str());
    for (const std::vector<std::string>& row : view.rows) {
        for (std::size_t column = 0; column < columns; ++column) {
            cells.push_back(row.empty() ? nullptr : row[column].c_str());
        }
    }
    const FrameView& picture = view.picture;
    orbits_page_show_exploration("", texts.front().c_str(), picture.pixels, picture.width,
                                 picture.height, cells.data(), static_cast<int>(columns),
                                 static_cast<int>(view.rows.size()) + 1, view.marked_row);
}

void PageWindow::Run() {
    shown_window = this;
    const auto number = [](auto value) { return static_cast<int>(value); };
    orbits_page_key_numbers(number(KeyKind::kOther), number(KeyKind::kTab),
                            number(KeyKind::kNavigation), number(KeyKind::kEditing),
                            number(KeyKind::kFunction), number(KeyKind::kModifier),
                            number(KeyOutcome::kNotACharacter), number(KeyOutcome::kRan),
                            number(KeyOutcome::kFailed), number(KeyOutcome::kIgnored));
    ShowExplorer();
    orbits_page_show_form(client_.width, client_.height);
    // The page's events come from the browser's own loop, which main has to give the thread
    // back to. This ends main without unwinding it and keeps the runtime alive: main's
    // objects (the form, the trace) are never destroyed, and their memory stays reserved,
    // since the stack pointer never moves back above main's frame. The page lives until the
    // browser closes it; nothing after this line runs.
    emscripten_exit_with_live_runtime();
}

}  // namespace

ScreenFacts ScreenFactsAt(Point /*position*/, std::span<const std::string> status_texts) {
    // A CSS pixel is 1/96 inch by definition, so a screen with a device pixel ratio of r is a
    // screen of 96 × r dpi: ratio 2 gives text height 26 and a canvas of 1724 × 1212. The
    // canvas must also fit the viewport whole, on a phone as on a short laptop screen, so
    // the page's room limits it; where today's canvas fits, it is today's canvas.
    std::vector<const char*> texts;
    for (const std::string& text : status_texts) texts.push_back(text.c_str());
    int room[2] = {0, 0};
    orbits_page_room(texts.data(), static_cast<int>(texts.size()), room);
    return {96.0 * emscripten_get_device_pixel_ratio(), Size{room[0], room[1]}};
}

std::unique_ptr<NativeWindow> OpenNativeWindow(const NativeWindowRequest& request,
                                               WindowEvents& events) {
    return std::make_unique<PageWindow>(request, events);
}

}  // namespace orbits

extern "C" {

// One key stroke on the page, decoded by its script: `kind` a KeyKind, `code_point` the
// character it typed or -1 for none, or with `names_key` the key's own character (Ctrl+key,
// whose character the key policy works out). Returns the KeyOutcome, as a number the page
// learnt from orbits_page_key_numbers.
EMSCRIPTEN_KEEPALIVE int orbits_form_key(int kind, int code_point, int ctrl, int alt,
                                         int names_key) {
    if (!orbits::shown_window) return static_cast<int>(orbits::KeyOutcome::kNotACharacter);
    std::string text;
    if (code_point >= 0) orbits::AppendUtf8(text, static_cast<char32_t>(code_point));
    const orbits::KeyStroke stroke{static_cast<orbits::KeyKind>(kind), text, ctrl != 0, alt != 0,
                                   names_key != 0};
    return static_cast<int>(orbits::shown_window->events().KeyTyped(stroke));
}

// The user asked to save the table of the runs (Save CSV).
EMSCRIPTEN_KEEPALIVE void orbits_form_save_table() {
    if (orbits::shown_window) orbits::shown_window->SaveTable();
}

// The user asked the explorer for a run of the map, start and steps its inputs hold
// (orbits_page_explorer_input), its table to show at most `shown_rows` rows.
EMSCRIPTEN_KEEPALIVE void orbits_form_explore(int shown_rows) {
    if (orbits::shown_window) orbits::shown_window->Explore(shown_rows);
}

// The user asked to save the explorer's table (its Save CSV).
EMSCRIPTEN_KEEPALIVE void orbits_form_save_explorer_table() {
    if (orbits::shown_window) orbits::shown_window->SaveExplorerTable();
}

// The user dismissed the error box.
EMSCRIPTEN_KEEPALIVE void orbits_form_error_box_closed() {
    if (orbits::shown_window) orbits::shown_window->events().ErrorBoxClosed();
}

// Puts the picture of the latest run (or the background before the first) on the canvas,
// with the words that say what it shows.
EMSCRIPTEN_KEEPALIVE void orbits_form_draw() {
    if (orbits::shown_window) orbits::shown_window->Draw();
}

}  // extern "C"
