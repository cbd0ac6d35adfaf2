/*
 * Decides which key events count as typed characters, how text is escaped for a label, how a fatal
 * error reads and where the error box's parts go. The functions keep no state and work only on
 * what the window code passes in. ShowErrorBox measures the text after PlainLabel has escaped it,
 * then hands that size to LayOutErrorBox.
 */
#include "fltk_rules.h"

#include <algorithm>

namespace orbits {

namespace {

// Keys that edit or move rather than type. Some of them carry text all the same (Delete
// gives DEL), which must not reach the key handler.
bool IsEditingOrNavigationKey(int key) {
    return (key >= keys::kHome && key <= keys::kBegin) || key == keys::kInsert ||
           (key >= keys::kF1 && key <= keys::kF35) || key == keys::kDelete;
}

}  // namespace

bool IsCharacterKey(const KeyEvent& event) {
    if (event.text.empty()) return false;
    if (IsEditingOrNavigationKey(event.key)) return false;
    // Ctrl lifts both this rule and the next: Ctrl+Tab and Ctrl+Alt combinations still count when
    // they carry text.
    if (event.key == keys::kTab && !event.ctrl) return false;
    if (event.alt && !event.ctrl) return false;
    return true;
}

std::string PlainLabel(std::string_view text) {
    std::string label;
    for (const char c : text) {
        label += c;
        // The toolkit reads a single @ in a label as the start of a symbol; doubled, it shows as
        // one.
        if (c == '@') label += '@';
    }
    return label;
}

std::string FatalErrorLine(std::string_view program, std::string_view message,
                           const char* display) {
    std::string text(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.ends_with(":")) text.pop_back();
    if (text.starts_with("Can't open display")) {
        // A null and an empty display name read the same.
        text = std::string("cannot open the X display") +
               (display && *display ? " '" + std::string(display) + "'" : " (DISPLAY is not set)");
    }
    return std::string(program) + ": " + text;
}

ErrorBoxLayout LayOutErrorBox(int text_width, int text_height) {
    constexpr int kMargin = 12, kIconSize = 36, kButtonWidth = 80, kButtonHeight = 26;
    constexpr int kMinimumTextWidth = 160;
    ErrorBoxLayout layout;
    layout.icon_x = kMargin, layout.icon_y = kMargin, layout.icon_size = kIconSize;
    layout.text_x = 2 * kMargin + kIconSize, layout.text_y = kMargin;
    // Text of 100 by 14 is widened to 160 by 36, giving a box of 232 by 98 with its button at 76,
    // 60.
    layout.text_width = std::max(text_width, kMinimumTextWidth);
    layout.text_height = std::max(text_height, kIconSize);
    layout.width = layout.text_x + layout.text_width + kMargin;
    layout.height = kMargin + layout.text_height + kMargin + kButtonHeight + kMargin;
    layout.button_width = kButtonWidth, layout.button_height = kButtonHeight;
    layout.button_x = (layout.width - kButtonWidth) / 2;
    layout.button_y = layout.height - kMargin - kButtonHeight;
    return layout;
}

}  // namespace orbits
