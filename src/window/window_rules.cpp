#include "window_rules.h"

#include <algorithm>
#include <cmath>

namespace orbits {

int TextHeightForDpi(double vertical_dpi) {
    constexpr double kDesignTextHeight = 13.0, kDesignDpi = 96.0;
    // A screen that reports no size in millimetres has no dpi: keep the designed size.
    if (!(vertical_dpi > 0.0) || !std::isfinite(vertical_dpi)) return 13;
    // A text height of 0 would make an empty window, and a screen claiming thousands of dpi
    // a surface of gigabytes: keep T between 1 pixel and 8 times the design (768 dpi).
    const double text_height = kDesignTextHeight * vertical_dpi / kDesignDpi;
    return static_cast<int>(std::lround(std::clamp(text_height, 1.0, 8 * kDesignTextHeight)));
}

int ScaleLength(int length, int text_height) {
    constexpr long long kDesignTextHeight = 13;
    // In integers, so nothing is rounded before the last step; lengths are not negative.
    const long long product = static_cast<long long>(length) * text_height;
    return static_cast<int>((2 * product + kDesignTextHeight) / (2 * kDesignTextHeight));
}

Size ScaledClientSize(Size design, const ScreenFacts& screen) {
    const auto scaled = [&](int text_height) {
        return Size{ScaleLength(design.width, text_height),
                    ScaleLength(design.height, text_height)};
    };
    const auto fits = [&](Size size) {
        return !screen.room ||
               (size.width <= screen.room->width && size.height <= screen.room->height);
    };
    // ScaleLength grows with the text height, so the first that fits is the largest.
    int text_height = TextHeightForDpi(screen.vertical_dpi);
    while (text_height > 1 && !fits(scaled(text_height))) --text_height;
    return scaled(text_height);
}

std::vector<Rect> BackgroundRects(int client_width, int client_height, int picture_width,
                                  int picture_height) {
    const int shown_width = std::clamp(picture_width, 0, client_width);
    const int shown_height = std::clamp(picture_height, 0, client_height);
    std::vector<Rect> rects;
    // Beside the picture, full height; then below it, as wide as the picture.
    if (shown_width < client_width) rects.push_back({shown_width, 0, client_width, client_height});
    if (shown_height < client_height && shown_width > 0) {
        rects.push_back({0, shown_height, shown_width, client_height});
    }
    return rects;
}

std::string ApplicationTitle(std::string_view executable_file_name) {
    std::string title(executable_file_name.substr(0, executable_file_name.find('.')));
    for (std::size_t i = 1; i < title.size(); ++i) {
        // Bytes of multi-byte UTF-8 characters are all above 0x7f and stay as they are.
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Compared as unsigned bytes, so that a message ending in a non-ASCII character gets one.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace orbits
