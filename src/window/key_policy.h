#pragma once

// Which key strokes are characters for the key handler: one table (key_policy.cpp) for every
// system. A backend decodes a stroke (KeyStroke, native_window.h) and the shared window asks
// here; the web page's script hands its strokes to the same function.

#include "native_window.h"

namespace orbits {

// True when the stroke is a character for the key handler: every key that types one does,
// control characters included (Escape, Enter, Backspace, Ctrl+letter, Ctrl+Space's NUL), and
// a whole character counts once. Not counted: keys that type nothing (Shift, arrows, function
// keys); the editing and navigation keys even where the system gives them a character
// (Delete gives DEL); Tab without Ctrl, which belongs to focus navigation; and anything typed
// with Alt held but not Ctrl, the system's menu keys. AltGr is not Alt, so its characters
// count, and so do Ctrl+Alt characters, the way AltGr is typed on some systems.
bool KeyCounts(const KeyStroke& stroke);

}  // namespace orbits
