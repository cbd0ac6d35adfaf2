// The window on a web page: a canvas of the page, of the window's client size in device
// pixels. The page's script reads the keys and calls orbits_form_key for every character;
// on the next animation frame it calls orbits_form_draw, which puts the picture on the
// canvas. So every key typed ahead runs, in order, and only the last picture is drawn.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "page_bridge.h"
#include "system.h"
#include "window.h"
#include "window_rules.h"

namespace orbits {

struct TForm::Impl {
    explicit Impl(TForm& owner) : form(owner) {}

    // Runs the key handler for one character: true when it returned, false when an error
    // escaped it, which the error box then shows.
    bool Dispatch(std::string_view character);
    void Draw();

    TForm& form;
    int width = 0, height = 0;
    const TImage* image = nullptr;
    std::vector<std::uint8_t> rgba;  // the picture as the canvas takes it, kept between frames
};

namespace {

// The form that RunApplication showed: a page shows one.
TForm::Impl* shown_form = nullptr;

// `code_point` in UTF-8. The page hands over whole characters; a lone surrogate, which a
// script can put into a string, is encoded like any other code point below 0x10000.
std::string Utf8(std::uint32_t code_point) {
    std::string text;
    auto continuation = [&](int shift) {
        text += static_cast<char>(0x80 | ((code_point >> shift) & 0x3f));
    };
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xc0 | (code_point >> 6));
        continuation(0);
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xe0 | (code_point >> 12));
        continuation(6);
        continuation(0);
    } else {
        text += static_cast<char>(0xf0 | (code_point >> 18));
        continuation(12);
        continuation(6);
        continuation(0);
    }
    return text;
}

}  // namespace

bool TForm::Impl::Dispatch(std::string_view character) {
    try {
        if (form.OnKeyPress) form.OnKeyPress(character);
        return true;
    } catch (const std::exception& error) {
        // What the run drew before it failed stays on the picture: the page draws it behind
        // the box on the next frame.
        const std::string title = ApplicationTitle(ExecutableFileName());
        orbits_page_show_error(title.c_str(), ErrorBoxText(error.what()).c_str());
        return false;
    }
}

void TForm::Impl::Draw() {
    const Canvas* canvas = image ? image->canvas() : nullptr;
    int shown_width = 0, shown_height = 0;
    if (canvas) {
        const Bitmap& picture = canvas->bitmap();
        shown_width = std::min(picture.width(), width);
        shown_height = std::min(picture.height(), height);
        rgba.resize(4 * static_cast<std::size_t>(shown_width) * shown_height);
        std::uint8_t* out = rgba.data();
        for (int y = 0; y < shown_height; ++y) {
            const std::uint8_t* in = picture.row(y);
            for (int x = 0; x < shown_width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 0xff;
            }
        }
        orbits_page_put_picture(rgba.data(), shown_width, shown_height);
    }
    for (const Rect& rect : BackgroundRects(width, height, shown_width, shown_height)) {
        orbits_page_fill_background(rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top);
    }
}

TForm::TForm(const FormDescription& description) : impl_(std::make_unique<Impl>(*this)) {
    // A CSS pixel is 1/96 inch by definition, so a screen with a device pixel ratio of r is a
    // screen of 96 × r dpi: ratio 2 gives text height 26 and a canvas of 1724 × 1212.
    const int text_height = TextHeightForDpi(96.0 * emscripten_get_device_pixel_ratio());
    impl_->width = ScaleLength(description.client_width, text_height);
    impl_->height = ScaleLength(description.client_height, text_height);
}

TForm::~TForm() = default;

int TForm::ClientWidth() const { return impl_->width; }
int TForm::ClientHeight() const { return impl_->height; }

void TForm::SetImage(const TImage& image) { impl_->image = &image; }

void TForm::SetIcon(const Bitmap& icon) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(4 * static_cast<std::size_t>(icon.width()) * icon.height());
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const Color color = icon.pixel(x, y);
            rgba.insert(rgba.end(), {color.red, color.green, color.blue, 0xff});
        }
    }
    orbits_page_set_icon(rgba.data(), icon.width(), icon.height());
}

void TForm::Create() {
    if (OnCreate) OnCreate();
}

void RunApplication(TForm& main_form) {
    shown_form = main_form.impl_.get();
    orbits_page_show_form(shown_form->width, shown_form->height);
    // The page's events come from the browser's own loop, which main has to give the thread
    // back to. This ends main without unwinding it and keeps the runtime alive: main's
    // objects (the form, the trace) are never destroyed, and their memory stays reserved,
    // since the stack pointer never moves back above main's frame. The page lives until the
    // browser closes it; nothing after this line runs.
    emscripten_exit_with_live_runtime();
}

}  // namespace orbits

extern "C" {

// One character typed into the page, as a Unicode code point: 1 when its run ended, 0 when
// it failed and the error box is up.
EMSCRIPTEN_KEEPALIVE int orbits_form_key(int code_point) {
    using orbits::shown_form;
    return shown_form && shown_form->Dispatch(orbits::Utf8(static_cast<std::uint32_t>(code_point)))
               ? 1
               : 0;
}

// Puts the picture of the latest run (or the background before the first) on the canvas.
EMSCRIPTEN_KEEPALIVE void orbits_form_draw() {
    if (orbits::shown_form) orbits::shown_form->Draw();
}

}  // extern "C"
