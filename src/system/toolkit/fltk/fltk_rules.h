#pragma once

// The decisions of the FLTK window that need no display: which kind of key a key code is,
// how a text becomes a label, how the toolkit's fatal message is put to the
// user, where the parts of the error box go, and the desktop's text scale.

#include <optional>
#include <string>
#include <string_view>

#include "native_window.h"

namespace orbits {

// Key codes in the X keysym numbering, which the toolkit uses for its own key codes.
namespace keys {
inline constexpr int kTab = 0xff09;
inline constexpr int kHome = 0xff50;   // Home, the arrows, Page Up/Down, End, Begin:
inline constexpr int kBegin = 0xff58;  // 0xff50 to 0xff58
inline constexpr int kInsert = 0xff63;
inline constexpr int kF1 = 0xffbe;
inline constexpr int kF35 = 0xffe0;
inline constexpr int kShiftL = 0xffe1;  // Shift, Ctrl, Caps Lock, Shift Lock, Meta, Alt,
inline constexpr int kHyperR = 0xffee;  // Super and Hyper: 0xffe1 to 0xffee
inline constexpr int kDelete = 0xffff;
}  // namespace keys

// What the key policy needs to know of the toolkit's key code `key` (for a letter key the
// lower-case letter). The keypad's keys without NumLock already come as the navigation keys
// they stand for.
KeyKind KeyKindOf(int key);

// The text for a toolkit label that shows `text` as it is: labels take "@" as the start of a
// symbol, and "@@" as a plain one.
std::string PlainLabel(std::string_view text);

// The line the program prints on standard error when the toolkit gives up with `message`
// (for example "Can't open display: :0"): trailing blanks, newlines and a colon removed, and
// the display that could not be opened named the way the user set it. `display` is the
// DISPLAY variable, null when it is not set.
std::string FatalErrorLine(std::string_view program, std::string_view message, const char* display);

// The error box's parts, in pixels from its top-left corner.
struct ErrorBoxLayout {
    int width = 0, height = 0;
    int icon_x = 0, icon_y = 0, icon_size = 0;
    int text_x = 0, text_y = 0, text_width = 0, text_height = 0;
    int button_x = 0, button_y = 0, button_width = 0, button_height = 0;
};

// The error box for a text that measures `text_width` × `text_height`: the icon at the top
// left, the text beside it (never narrower than a short message needs, never lower than the
// icon), and the OK button centred below, with even margins.
ErrorBoxLayout LayOutErrorBox(int text_width, int text_height);

// The pixels per inch the desktop has chosen for text, from the resources it loaded into the X
// server (the text XResourceManagerString gives; null when there is none): the value of the
// entry `Xft.dpi`, which desktops set when the user scales text, and which text toolkits take
// in place of the screen's own measure. One entry per line, "name:value", blanks allowed
// around both; the last entry of that name counts. Empty when there is no such entry or its
// value is not a positive number.
std::optional<double> DesktopTextDpi(const char* resources);

}  // namespace orbits
