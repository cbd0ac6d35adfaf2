#pragma once

// Which key strokes are characters for the key handler: one table (key_policy.cpp) for every
// system. A backend decodes a stroke (KeyStroke, native_window.h) and the shared window asks
// here; the web page's script hands its strokes to the same function.

#include <optional>
#include <string>
#include <string_view>

#include "native_window.h"

namespace orbits {

// True when the stroke is a character for the key handler: every key that types one does,
// control characters included (Escape, Enter, Backspace, Ctrl+letter, Ctrl+Space's NUL), and
// a whole character counts once. Not counted: keys that type nothing (Shift, arrows, function
// keys); the editing and navigation keys even where the system gives them a character
// (Delete gives DEL); Tab without Ctrl, which belongs to focus navigation; and anything typed
// with Alt held but not Ctrl, the system's menu keys. AltGr is not Alt, so its characters
// count, and so do Ctrl+Alt characters, the way AltGr is typed on some systems.
// A stroke that names its key (KeyStroke::names_key) counts as what it types: with Ctrl held
// and Alt not, the key's control character, or nothing.
bool KeyCounts(const KeyStroke& stroke);

// The control character Ctrl+`key` types (`key` the key's own character in UTF-8), as a
// terminal has it and as FLTK and Win32 type it: Ctrl+A to Ctrl+Z, in either case, are 1 to 26
// (Ctrl+I is Tab's character, Ctrl+M Enter's, Ctrl+[ Escape's), Ctrl+@ and Ctrl+Space 0, Ctrl+[ \ ]
// ^ _ 27 to 31. None for any other key: Ctrl+1 types nothing.
std::optional<char> ControlCharacter(std::string_view key);

// The character the stroke typed, in UTF-8 (empty for none): its text, but for a stroke that
// names its key with Ctrl held and Alt not, the key's control character.
std::string TypedText(const KeyStroke& stroke);

}  // namespace orbits
