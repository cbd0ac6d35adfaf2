#pragma once

// The decisions of the window layer that need no display: which key events are characters
// for the key handler, how the window's size follows the screen's resolution, and the title
// and text of the error box. The window layer feeds them what the toolkit reports.

#include <string>
#include <string_view>

namespace orbits {

// Key codes in the X keysym numbering, which the toolkit uses for its own key codes.
namespace keys {
inline constexpr int kTab = 0xff09;
inline constexpr int kHome = 0xff50;   // Home, the arrows, Page Up/Down, End, Begin:
inline constexpr int kBegin = 0xff58;  // 0xff50 to 0xff58
inline constexpr int kInsert = 0xff63;
inline constexpr int kF1 = 0xffbe;
inline constexpr int kF35 = 0xffe0;
inline constexpr int kDelete = 0xffff;
}  // namespace keys

// One key event as the toolkit decoded it.
struct KeyEvent {
    // The key code (for a letter key the lower-case letter); the keypad's keys without
    // NumLock already come as the navigation keys they stand for.
    int key = 0;
    std::string_view text;  // the bytes the key produced, in UTF-8; may hold a NUL byte
    bool shift = false, ctrl = false, alt = false;
};

// True when the event carries a character for the key handler: every key that produces one
// does, control characters included (Escape, Enter, Backspace, Ctrl+letter, Ctrl+Space's NUL),
// and a whole UTF-8 character counts once. Not counted: keys that produce no text (Shift,
// arrows, function keys); the editing and navigation keys, even where the toolkit gives them
// text (Delete gives 0x7f); Tab without Ctrl, which belongs to focus navigation; and anything
// typed with Alt held but not Ctrl, the system's menu keys. AltGr is not Alt, so its
// characters count, and so do Ctrl+Alt characters, the way AltGr is typed on some systems.
bool IsCharacterKey(const KeyEvent& event);

// The text height T in pixels for a screen of `vertical_dpi`: 13 at 96 dpi, growing in
// proportion, rounded to the nearest pixel (a nominal 96 dpi is often measured as 95.98).
// 13 when the screen reports no usable dpi (zero, negative, not finite); never below 1 or
// above 104 (768 dpi).
int TextHeightForDpi(double vertical_dpi);

// `length` designed for text height 13, shown with text height T: length × T / 13 rounded to
// the nearest integer (never a tie: 13 is odd). Unchanged when T is 13.
int ScaleLength(int length, int text_height);

// The application's title: the executable's file name up to its first full stop, its first
// character kept as it is and every later ASCII letter in lower case.
// "/usr/bin/Orbits.Bin" gives "Orbits".
std::string ApplicationTitle(std::string_view executable_path);

// The error box's text: `message` with a full stop appended when its last byte sorts after
// ".", so "Disk full" and "I/O error 1032" end with one, while "Stop!" or "Done." get none.
std::string ErrorBoxText(std::string_view message);

}  // namespace orbits
