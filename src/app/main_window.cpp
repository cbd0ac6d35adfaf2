#include "main_window.h"

namespace orbits {

FormDescription Form1Description() {
    return FormDescription{
        .left = 198, .top = 171, .client_width = 862, .client_height = 606, .caption = "Form1"};
}

TForm1::TForm1(TextOutput& output)
    : TForm(Form1Description()), Image1(ClientWidth(), ClientHeight()), cycle_(Image1, output) {
    SetImage(Image1);
    SetIcon(MainIcon());
    // Image1 is aligned to the client area and takes every new size of it; its surface, once
    // the first key has made it, keeps the size it was made with.
    OnResize = [this] { Image1.SetBounds(ClientWidth(), ClientHeight()); };
    OnCreate = [this] { starten(); };
    OnKeyPress = [this](std::string_view key) { volgende(key); };
    Create();
}

void TForm1::starten() { cycle_.Start(); }

void TForm1::volgende(std::string_view /*key*/) { cycle_.RunKey(); }

}  // namespace orbits
