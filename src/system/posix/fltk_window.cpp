#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fltk_rules.h"
#include "system.h"
#include "window.h"
#include "window_rules.h"

// The toolkit's switch that stops it from marking a new window as owned by (transient for)
// its first window. Not declared in its headers, but exported.
extern int fl_disable_transient_for;

namespace orbits {

namespace {

class FormWindow;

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

// The modal error box: error icon, the text, one OK button; owned by no window, centred on
// the screen of `near`. Returns when the user has dismissed it. While it is open the toolkit
// delivers no input to other windows; they still repaint.
void ShowErrorBox(const std::string& title, const std::string& text, const Fl_Window& near) {
    const std::string label = PlainLabel(text);
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    int text_width = 0, text_height = 0;
    fl_measure(label.c_str(), text_width, text_height);
    const ErrorBoxLayout layout = LayOutErrorBox(text_width, text_height);

    Fl_Window box(layout.width, layout.height);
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
    box.set_modal();

    int screen_x = 0, screen_y = 0, screen_width = 0, screen_height = 0;
    Fl::screen_xywh(screen_x, screen_y, screen_width, screen_height,
                    Fl::screen_num(near.x(), near.y()));
    box.position(screen_x + (screen_width - layout.width) / 2,
                 screen_y + (screen_height - layout.height) / 2);

    fl_disable_transient_for = 1;
    box.show();
    fl_disable_transient_for = 0;
    box.wait_for_expose();
    Activate(box);
    while (box.shown()) Fl::wait();
}

}  // namespace

struct TForm::Impl {
    explicit Impl(TForm& owner) : form(owner) {}
    ~Impl();

    // Runs the key handler for one character and shows what escaped from it.
    void Dispatch(std::string_view character);
    // Watches for the window manager's frame, so that the frame's outer corner, not the
    // client area, lands on the stored position.
    void WatchFrame();
    void PlaceFrame();

    TForm& form;
    FormDescription description;
    std::unique_ptr<FormWindow> window;
    const TImage* image = nullptr;
    Atom frame_extents_atom = None;
    bool frame_placed = false;
    bool watching_frame = false;
};

namespace {

class FormWindow : public Fl_Window {
public:
    FormWindow(TForm::Impl& impl, int x, int y, int width, int height)
        : Fl_Window(x, y, width, height), impl_(impl) {}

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
                const KeyEvent key{Fl::event_key(),
                                   std::string_view(Fl::event_text(),
                                                    static_cast<std::size_t>(Fl::event_length())),
                                   (state & FL_SHIFT) != 0, (state & FL_CTRL) != 0,
                                   (state & FL_ALT) != 0};
                if (IsCharacterKey(key)) impl_.Dispatch(key.text);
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
        const Canvas* canvas = impl_.image ? impl_.image->canvas() : nullptr;
        int shown_width = 0, shown_height = 0;
        if (canvas) {
            const Bitmap& picture = canvas->bitmap();
            shown_width = std::min(picture.width(), w());
            shown_height = std::min(picture.height(), h());
            fl_draw_image(picture.rgb(), 0, 0, shown_width, shown_height, 3, 3 * picture.width());
        }
        for (const Rect& rect : BackgroundRects(w(), h(), shown_width, shown_height)) {
            fl_rectf(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, color());
        }
    }

private:
    TForm::Impl& impl_;
};

int OnSystemEvent(void* event, void* data) {
    const XEvent& x_event = *static_cast<const XEvent*>(event);
    auto& impl = *static_cast<TForm::Impl*>(data);
    if (x_event.type == PropertyNotify && impl.window->shown() &&
        x_event.xproperty.window == fl_xid(impl.window.get()) &&
        x_event.xproperty.atom == impl.frame_extents_atom) {
        impl.PlaceFrame();
    }
    return 0;  // the toolkit handles every event as usual
}

void OnWindowCallback(Fl_Widget* window, void*) {
    // Only the window manager's close ends the program; Escape is a character.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    window->hide();
}

}  // namespace

TForm::Impl::~Impl() {
    if (watching_frame) Fl::remove_system_handler(OnSystemEvent);
}

void TForm::Impl::Dispatch(std::string_view character) {
    try {
        if (form.OnKeyPress) form.OnKeyPress(character);
    } catch (const std::exception& error) {
        // What the run drew before it failed stays on the picture, and shows behind the box.
        window->redraw();
        ShowErrorBox(ApplicationTitle(ExecutableFileName()), ErrorBoxText(error.what()), *window);
        Activate(*window);
    }
    window->redraw();
}

void TForm::Impl::WatchFrame() {
    frame_extents_atom = XInternAtom(fl_display, "_NET_FRAME_EXTENTS", False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(fl_display, fl_xid(window.get()), &attributes) != 0) {
        XSelectInput(fl_display, fl_xid(window.get()),
                     attributes.your_event_mask | PropertyChangeMask);
    }
    Fl::add_system_handler(OnSystemEvent, this);
    watching_frame = true;
    PlaceFrame();  // the window manager may have been quicker than the handler
}

void TForm::Impl::PlaceFrame() {
    if (frame_placed) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(fl_display, fl_xid(window.get()), frame_extents_atom, 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data);
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
        // Left, right, top, bottom; 32-bit properties come as longs.
        const long* extents = reinterpret_cast<const long*>(data);
        frame_placed = true;
        window->position(description.left + static_cast<int>(extents[0]),
                         description.top + static_cast<int>(extents[2]));
    }
    if (data) XFree(data);
}

TForm::TForm(const FormDescription& description) : impl_(std::make_unique<Impl>(*this)) {
    impl_->description = description;
    Fl::fatal = ReportFatalToolkitError;
    fl_open_display();
    Fl::visual(FL_RGB);  // pictures show with their exact colours
    // The window's class is the program's name, as desktops expect when they match a running
    // window to its menu entry (orbits.desktop); the toolkit would call it "FLTK".
    Fl_Window::default_xclass(program_invocation_short_name);
    float horizontal_dpi = 0, vertical_dpi = 0;
    Fl::screen_dpi(horizontal_dpi, vertical_dpi, Fl::screen_num(description.left, description.top));
    // A desktop that scales its text says so in the server's resources, and text toolkits
    // follow it rather than the screen's own measure; so does the window's text height.
    const double dpi =
        DesktopTextDpi(XResourceManagerString(fl_display)).value_or(double{vertical_dpi});
    const int text_height = TextHeightForDpi(dpi);
    const int width = ScaleLength(description.client_width, text_height);
    const int height = ScaleLength(description.client_height, text_height);

    // Without a window manager the toolkit puts the client area at the position; WatchFrame
    // moves it by the frame once there is one.
    impl_->window =
        std::make_unique<FormWindow>(*impl_, description.left, description.top, width, height);
    Fl_Window& window = *impl_->window;
    window.end();
    window.copy_label(description.caption.c_str());
    window.color(FL_BACKGROUND_COLOR);
    window.size_range(width, height, width, height);  // no resizing, so no maximize either
    window.callback(OnWindowCallback);
}

TForm::~TForm() = default;

int TForm::ClientWidth() const { return impl_->window->w(); }
int TForm::ClientHeight() const { return impl_->window->h(); }

void TForm::SetIcon(const Bitmap& icon) {
    // The window keeps its own copy of the pixels.
    const Fl_RGB_Image image(icon.rgb(), icon.width(), icon.height(), 3);
    impl_->window->icon(&image);
}

void TForm::SetImage(const TImage& image) {
    impl_->image = &image;
    impl_->window->redraw();
}

void TForm::Create() {
    if (OnCreate) OnCreate();
}

void RunApplication(TForm& main_form) {
    TForm::Impl& impl = *main_form.impl_;
    // show() without the command line: the program takes none, and the toolkit's parser
    // would end it on an option it does not know.
    impl.window->show();
    impl.WatchFrame();
    Fl::run();
}

}  // namespace orbits
