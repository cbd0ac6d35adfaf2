// TForm on every system: the scaled size, the key policy, running the key handler and the
// error box's flow, and the picture's layout. The native window does the rest.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "frame.h"
#include "key_policy.h"
#include "native_window.h"
#include "system.h"
#include "window.h"
#include "window_rules.h"

namespace orbits {

namespace {

// For the tests: with ORBITS_BOX_REPORT naming a file, each error box is a line there when it is
// asked for ("shown", its caption and its text, between tabs) and when it goes ("gone"). A box
// draws its text where no test can read it back on every system, and an Enter typed ahead can
// dismiss a box before it is ever drawn: only the program knows how many boxes there were.
void ReportErrorBox(const std::string& line) {
    const char* path = std::getenv("ORBITS_BOX_REPORT");
    if (path == nullptr) return;
    if (std::FILE* report = std::fopen(path, "a")) {
        std::fprintf(report, "%s\n", line.c_str());
        std::fclose(report);
    }
}

}  // namespace

struct TForm::Impl final : WindowEvents {
    explicit Impl(TForm& owner) : form(owner) {}

    KeyOutcome KeyTyped(const KeyStroke& stroke) override;
    void Resized(Size new_client) override;
    void ErrorBoxClosed() override {
        ReportErrorBox("gone");
        error_box_open = false;
    }
    FrameView Frame(PixelFormat format) override;
    std::string_view PictureText() override { return picture_text; }
    std::string_view StatusText() override { return status_text; }
    std::string Table() override { return form.OnTable ? form.OnTable() : std::string(); }
    ExplorerView Explore(const ExplorerRequest& request, PixelFormat format) override;
    std::string_view ExplorerTable() override { return explored.table; }

    void Invalidate() {
        if (native) native->Invalidate();
    }

    TForm& form;
    Size client;
    std::unique_ptr<NativeWindow> native;
    const TImage* image = nullptr;
    bool error_box_open = false;
    FrameComposer composer;
    std::string picture_text;
    std::string status_text;
    ExplorerAnswer explored;  // the latest answer; its table stays for ExplorerTable
    FrameComposer explored_frame;
};

ExplorerView TForm::Impl::Explore(const ExplorerRequest& request, PixelFormat format) {
    explored = {};
    if (!form.OnExplore) {
        explored.error = "This window has no explorer.";
    } else {
        try {
            explored =
                form.OnExplore(request.map, request.start, request.steps, request.shown_rows);
        } catch (const std::exception& error) {
            explored = {};
            explored.error = error.what();
        }
    }
    ExplorerView view;
    view.error = explored.error;
    if (!explored.error.empty()) return view;
    view.words = explored.words;
    const Canvas* canvas = explored.picture ? explored.picture->canvas() : nullptr;
    if (canvas) {
        const Bitmap& picture = canvas->bitmap();
        view.picture = explored_frame.Compose(&picture, picture.size(), format);
    }
    view.header = explored.header;
    view.rows = explored.rows;
    view.marked_row = explored.marked_row;
    return view;
}

KeyOutcome TForm::Impl::KeyTyped(const KeyStroke& stroke) {
    if (!KeyCounts(stroke)) return KeyOutcome::kNotACharacter;
    // A disabled window gets no keys from the keyboard, but a program can still post
    // characters to it, and a page delivers what the box does not take.
    if (error_box_open) return KeyOutcome::kIgnored;
    KeyOutcome outcome = KeyOutcome::kRan;
    try {
        if (form.OnKeyPress) form.OnKeyPress(TypedText(stroke));
    } catch (const std::exception& error) {
        outcome = KeyOutcome::kFailed;
        // What the run drew before it failed stays on the picture, and shows behind the box.
        Invalidate();
        error_box_open = true;
        const std::string title = ApplicationTitle(ExecutableFileName());
        const std::string text = ErrorBoxText(error.what());
        ReportErrorBox("shown\t" + title + "\t" + text);
        native->ShowErrorBox(title, text);
    }
    Invalidate();
    return outcome;
}

void TForm::Impl::Resized(Size new_client) {
    if (new_client == client) return;
    client = new_client;
    if (form.OnResize) form.OnResize();
    Invalidate();
}

FrameView TForm::Impl::Frame(PixelFormat format) {
    const Canvas* canvas = image ? image->canvas() : nullptr;
    return composer.Compose(canvas ? &canvas->bitmap() : nullptr, client, format);
}

TForm::TForm(const FormDescription& description) : impl_(std::make_unique<Impl>(*this)) {
    const Point position{description.left, description.top};
    impl_->client = ScaledClientSize({description.client_width, description.client_height},
                                     ScreenFactsAt(position, description.status_texts));
    impl_->native = OpenNativeWindow(
        {position, impl_->client, description.caption, description.explorer_maps}, *impl_);
}

TForm::~TForm() = default;

int TForm::ClientWidth() const { return impl_->client.width; }
int TForm::ClientHeight() const { return impl_->client.height; }

void TForm::SetImage(const TImage& image) {
    impl_->image = &image;
    impl_->Invalidate();
}

void TForm::SetIcon(const Bitmap& icon) {
    FrameComposer pixels;
    impl_->native->SetIcon(pixels.Compose(&icon, icon.size(), impl_->native->Format()));
}

void TForm::SetPictureText(std::string text) {
    impl_->picture_text = std::move(text);
    impl_->Invalidate();
}

void TForm::SetStatusText(std::string text) {
    impl_->status_text = std::move(text);
    impl_->Invalidate();
}

void TForm::Create() {
    if (OnCreate) OnCreate();
}

void RunApplication(TForm& main_form) { main_form.impl_->native->Run(); }

}  // namespace orbits
