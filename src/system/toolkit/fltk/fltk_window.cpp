// The native window on FLTK over X11: an Fl_Window that shows the frames the shared window
// composes, hands over key strokes, and places its frame's outer corner where it was asked;
// the toolkit's modal box for errors.

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "fltk_rules.h"
#include "native_window.h"

// The toolkit's switch that stops it from marking a new window as owned by (transient for)
// its first window. Not declared in its headers, but exported.
extern int fl_disable_transient_for;

namespace orbits {

namespace {

// The toolkit ends the program on errors it cannot go on from, the first of which is a
// display that cannot be opened. Say so on one whole line, in the program's name.
[[noreturn]] void ReportFatalToolkitError(const char* format, ...) {
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    const std::string line =
        FatalErrorLine(program_invocation_short_name, message, std::getenv("DISPLAY"));
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(1);
}

// Connects to the display once, before anything asks it a question.
void OpenDisplay() {
    static const bool opened = [] {
        Fl::fatal = ReportFatalToolkitError;
        fl_open_display();
        Fl::visual(FL_RGB);  // pictures show with their exact colours
        // The window's class is the program's name, as desktops expect when they match a
        // running window to its menu entry (orbits.desktop); the toolkit would say "FLTK".
        Fl_Window::default_xclass(program_invocation_short_name);
        return true;
    }();
    (void)opened;
}

bool IsOnScreen(Fl_Window& window) {
    if (!window.shown()) return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(fl_display, fl_xid(&window), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Gives the keyboard to `window` when it is on the screen. Without a window manager
// nobody else would; with one, this is what activating it amounts to.
void Activate(Fl_Window& window) {
    if (!IsOnScreen(window)) return;
    XSetInputFocus(fl_display, fl_xid(&window), RevertToParent, CurrentTime);
}

class FltkWindow;

// The Fl_Window itself: the toolkit calls its handle and draw.
class FormWindow : public Fl_Window {
public:
    FormWindow(WindowEvents& events, const NativeWindowRequest& request)
        : Fl_Window(request.position.x, request.position.y, request.client.width,
                    request.client.height),
          events_(events) {}

    int handle(int event) override {
        switch (event) {
            case FL_FOCUS:
            case FL_UNFOCUS:
                return 1;  // keeps the keyboard focus on the window itself
            case FL_KEYDOWN:
            case FL_SHORTCUT: {
                // A key reaches an unfocused window as a shortcut; both are the same key, and
                // the toolkit sends the shortcut only when the key event was not taken.
                const int state = Fl::event_state();
                events_.KeyTyped({KeyKindOf(Fl::event_key()),
                                  std::string_view(Fl::event_text(),
                                                   static_cast<std::size_t>(Fl::event_length())),
                                  (state & FL_CTRL) != 0, (state & FL_ALT) != 0});
                // Every key is taken, counted or not: a key left over would go on as a
                // shortcut, and Escape would then close the window.
                return 1;
            }
            case FL_KEYUP:
                return 1;
            default:
                return Fl_Window::handle(event);
        }
    }

    void draw() override {
        const FrameView frame = events_.Frame(PixelFormat::kRgb24);
        if (frame.width > 0) {
            fl_draw_image(frame.pixels, 0, 0, frame.width, frame.height, 3,
                          static_cast<int>(frame.stride));
        }
        for (const Rect& rect : frame.background) {
            fl_rectf(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, color());
        }
    }

private:
    WindowEvents& events_;
};

// The error box's window. It tells its owner the moment it goes, however it goes (its OK
// button, Enter, Escape, the window manager's close), not when the loop that waits for it next
// looks: the toolkit handles a whole batch of events in one wait, and the keys typed just after
// the box was dismissed, in the same batch, are the main window's again.
class ErrorBoxWindow : public Fl_Window {
public:
    ErrorBoxWindow(int width, int height, FltkWindow& owner)
        : Fl_Window(width, height), owner_(owner) {}

    void hide() override;

private:
    FltkWindow& owner_;
};

int OnSystemEvent(void* event, void* data);

void OnWindowCallback(Fl_Widget* window, void*) {
    // Only the window manager's close ends the program; Escape is a character.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    window->hide();
}

class FltkWindow final : public NativeWindow {
public:
    FltkWindow(const NativeWindowRequest& request, WindowEvents& events)
        : request_(request), events_(events), window_(events, request) {
        window_.end();
        window_.copy_label(request.caption.c_str());
        window_.color(FL_BACKGROUND_COLOR);
        // No resizing, so no maximize either.
        window_.size_range(request.client.width, request.client.height, request.client.width,
                           request.client.height);
        window_.callback(OnWindowCallback);
    }

    ~FltkWindow() override {
        if (watching_frame_) Fl::remove_system_handler(OnSystemEvent);
    }

    PixelFormat Format() const override { return PixelFormat::kRgb24; }

    void SetIcon(const FrameView& icon) override {
        // The window keeps its own copy of the pixels.
        const Fl_RGB_Image image(icon.pixels, icon.width, icon.height, 3,
                                 static_cast<int>(icon.stride));
        window_.icon(&image);
    }

    void Invalidate() override { window_.redraw(); }

    void ShowErrorBox(const std::string& title, const std::string& text) override;

    void Run() override {
        // show() without the command line: the program takes none, and the toolkit's parser
        // would end it on an option it does not know.
        window_.show();
        WatchFrame();
        Fl::run();
    }

    // The error box is gone: the window takes keys again, and has the keyboard.
    void ErrorBoxClosed() {
        events_.ErrorBoxClosed();
        Activate(window_);
    }

    // A property of the window changed: the frame's size may now be known.
    void PropertyChanged(const XPropertyEvent& event) {
        if (window_.shown() && event.window == fl_xid(&window_) &&
            event.atom == frame_extents_atom_) {
            PlaceFrame();
        }
    }

private:
    // Watches for the window manager's frame, so that the frame's outer corner, not the
    // client area, lands on the asked position. Without a window manager the toolkit puts
    // the client area there, and that is where it stays.
    void WatchFrame();
    void PlaceFrame();

    NativeWindowRequest request_;
    WindowEvents& events_;
    FormWindow window_;
    Atom frame_extents_atom_ = None;
    bool frame_placed_ = false;
    bool watching_frame_ = false;
};

int OnSystemEvent(void* event, void* data) {
    const XEvent& x_event = *static_cast<const XEvent*>(event);
    if (x_event.type == PropertyNotify) {
        static_cast<FltkWindow*>(data)->PropertyChanged(x_event.xproperty);
    }
    return 0;  // the toolkit handles every event as usual
}

void FltkWindow::ShowErrorBox(const std::string& title, const std::string& text) {
    const std::string label = PlainLabel(text);
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    int text_width = 0, text_height = 0;
    fl_measure(label.c_str(), text_width, text_height);
    const ErrorBoxLayout layout = LayOutErrorBox(text_width, text_height);

    ErrorBoxWindow box(layout.width, layout.height, *this);
    box.copy_label(title.c_str());
    Fl_Box icon(layout.icon_x, layout.icon_y, layout.icon_size, layout.icon_size, "X");
    icon.box(FL_OVAL_BOX);
    icon.color(FL_RED);
    icon.labelcolor(FL_WHITE);
    icon.labelfont(FL_HELVETICA_BOLD);
    icon.labelsize(20);
    Fl_Box message(layout.text_x, layout.text_y, layout.text_width, layout.text_height);
    message.copy_label(label.c_str());
    message.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    Fl_Return_Button ok(layout.button_x, layout.button_y, layout.button_width, layout.button_height,
                        "OK");
    ok.callback([](Fl_Widget* button, void*) { button->window()->hide(); });
    box.end();
    // While a modal window is open the toolkit delivers no input to the others; they still
    // repaint.
    box.set_modal();

    int screen_x = 0, screen_y = 0, screen_width = 0, screen_height = 0;
    Fl::screen_xywh(screen_x, screen_y, screen_width, screen_height,
                    Fl::screen_num(window_.x(), window_.y()));
    box.position(screen_x + (screen_width - layout.width) / 2,
                 screen_y + (screen_height - layout.height) / 2);

    fl_disable_transient_for = 1;
    box.show();
    fl_disable_transient_for = 0;
    // An Enter typed ahead, behind the key that failed, comes before the box is on the screen
    // and dismisses it at once; the toolkit's own wait for the first expose would then wait
    // for a box that is gone, for ever, and the program would take no key and no close again.
    while (box.shown() && !IsOnScreen(box)) Fl::wait();
    Activate(box);
    while (box.shown()) Fl::wait();
}

void ErrorBoxWindow::hide() {
    const bool was_shown = shown();
    Fl_Window::hide();
    if (was_shown) owner_.ErrorBoxClosed();
}

void FltkWindow::WatchFrame() {
    frame_extents_atom_ = XInternAtom(fl_display, "_NET_FRAME_EXTENTS", False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(fl_display, fl_xid(&window_), &attributes) != 0) {
        XSelectInput(fl_display, fl_xid(&window_), attributes.your_event_mask | PropertyChangeMask);
    }
    Fl::add_system_handler(OnSystemEvent, this);
    watching_frame_ = true;
    PlaceFrame();  // the window manager may have been quicker than the handler
}

void FltkWindow::PlaceFrame() {
    if (frame_placed_) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(fl_display, fl_xid(&window_), frame_extents_atom_, 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data);
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
        // Left, right, top, bottom; 32-bit properties come as longs.
        const long* extents = reinterpret_cast<const long*>(data);
        frame_placed_ = true;
        window_.position(request_.position.x + static_cast<int>(extents[0]),
                         request_.position.y + static_cast<int>(extents[2]));
    }
    if (data) XFree(data);
}

}  // namespace

ScreenFacts ScreenFactsAt(Point position, std::span<const std::string> /*status_texts*/) {
    OpenDisplay();
    float horizontal_dpi = 0, vertical_dpi = 0;
    Fl::screen_dpi(horizontal_dpi, vertical_dpi, Fl::screen_num(position.x, position.y));
    // A desktop that scales its text says so in the server's resources, and text toolkits
    // follow it rather than the screen's own measure; so does the window's text height.
    return {DesktopTextDpi(XResourceManagerString(fl_display)).value_or(double{vertical_dpi}),
            std::nullopt};
}

std::unique_ptr<NativeWindow> OpenNativeWindow(const NativeWindowRequest& request,
                                               WindowEvents& events) {
    OpenDisplay();
    return std::make_unique<FltkWindow>(request, events);
}

}  // namespace orbits
