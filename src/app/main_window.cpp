#include "app/main_window.h"

#include <iterator>

namespace orbits {

TForm1* Form1 = nullptr;

Bitmap MainIcon() {
    // A small orbit chart in the picture's own style: a black polyline with red discs.
    constexpr int kSize = 32;
    Canvas canvas(kSize, kSize);
    canvas.set_brush_color(kRed);
    const Point points[] = {{3, 24}, {10, 7}, {16, 21}, {22, 5}, {28, 15}};
    canvas.MoveTo(points[0]);
    for (std::size_t i = 0; i < std::size(points); ++i) {
        if (i > 0) canvas.LineTo(points[i]);
        canvas.Ellipse({points[i].x - 3, points[i].y - 3, points[i].x + 3, points[i].y + 3});
    }
    return canvas.bitmap();
}

FormDescription Form1Description() {
    return FormDescription{
        .left = 198, .top = 171, .client_width = 862, .client_height = 606, .caption = "Form1"};
}

TForm1::TForm1(TextOutput& output)
    : TForm(Form1Description()), Image1(ClientWidth(), ClientHeight()), cycle_(Image1, output) {
    SetImage(Image1);
    SetIcon(MainIcon());
    OnCreate = [this] { starten(); };
    OnKeyPress = [this](std::string_view key) { volgende(key); };
    Create();
}

void TForm1::starten() { cycle_.Start(); }

void TForm1::volgende(std::string_view /*key*/) { cycle_.RunKey(); }

}  // namespace orbits
