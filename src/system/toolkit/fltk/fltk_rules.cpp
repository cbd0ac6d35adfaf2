/*
 * Works out, from plain numbers and text, what an FLTK window needs to know: the kind of a key,
 * label and error wording, the error box's geometry and the desktop's text resolution. No function
 * here calls the toolkit or keeps state between calls, so they can be called in any order. Results
 * depend on the arguments alone.
 */
#include "fltk_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orbits {

// The range tests rely on the numeric order of the key constants: a key numbered between two ends
// takes that kind.
KeyKind KeyKindOf(int key) {
    if (key == keys::kTab) return KeyKind::kTab;
    if (key >= keys::kHome && key <= keys::kBegin) return KeyKind::kNavigation;
    if (key == keys::kInsert || key == keys::kDelete) return KeyKind::kEditing;
    if (key >= keys::kF1 && key <= keys::kF35) return KeyKind::kFunction;
    if (key >= keys::kShiftL && key <= keys::kHyperR) return KeyKind::kModifier;
    return KeyKind::kOther;
}

// FLTK reads '@' in a label as the start of a symbol and "@@" as a plain '@', so "a@b" becomes
// "a@@b".
std::string PlainLabel(std::string_view text) {
    std::string label;
    for (const char c : text) {
        label += c;
        if (c == '@') label += '@';
    }
    return label;
}

std::string FatalErrorLine(std::string_view program, std::string_view message,
                           const char* display) {
    // Trailing blanks go first, so that a colon before them becomes the last character and can be
    // dropped.
    std::string text(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.ends_with(":")) text.pop_back();
    if (text.starts_with("Can't open display")) {
        text = std::string("cannot open the X display") +
               (display && *display ? " '" + std::string(display) + "'" : " (DISPLAY is not set)");
    }
    return std::string(program) + ": " + text;
}

// A text of 100 × 20 is widened to 160 × 36, giving a box of 232 × 98 with its button at (76, 60).
ErrorBoxLayout LayOutErrorBox(int text_width, int text_height) {
    constexpr int kMargin = 12, kIconSize = 36, kButtonWidth = 80, kButtonHeight = 26;
    constexpr int kMinimumTextWidth = 160;
    ErrorBoxLayout layout;
    layout.icon_x = kMargin, layout.icon_y = kMargin, layout.icon_size = kIconSize;
    layout.text_x = 2 * kMargin + kIconSize, layout.text_y = kMargin;
    layout.text_width = std::max(text_width, kMinimumTextWidth);
    layout.text_height = std::max(text_height, kIconSize);
    layout.width = layout.text_x + layout.text_width + kMargin;
    layout.height = kMargin + layout.text_height + kMargin + kButtonHeight + kMargin;
    layout.button_width = kButtonWidth, layout.button_height = kButtonHeight;
    layout.button_x = (layout.width - kButtonWidth) / 2;
    layout.button_y = layout.height - kMargin - kButtonHeight;
    return layout;
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    // Without this return, substr would throw for a text of blanks only.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::optional<double> DesktopTextDpi(const char* resources) {
    if (resources == nullptr) return std::nullopt;
    std::optional<double> dpi;
    std::string_view rest = resources;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        // The last line may lack a newline; the clamp keeps the prefix within the text.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != "Xft.dpi") {
            continue;
        }
        const std::string_view value = TrimBlanks(line.substr(colon + 1));
        double number = 0;
        const auto [number_end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // from_chars stops at the first character that doesn't fit and accepts "inf", hence the
        // end and finiteness tests: "96x" is refused.
        const bool usable = !value.empty() && error == std::errc{} &&
                            number_end == value.data() + value.size() && std::isfinite(number) &&
                            number > 0;
        // The last Xft.dpi line decides, even when unusable: it then clears an earlier value.
        dpi = usable ? std::optional<double>(number) : std::nullopt;
    }
    return dpi;
}

}  // namespace orbits
