#pragma once

// The decisions every window backend shares that need no display: how the window's size
// follows the screen's resolution, what the client area shows around the picture, and the
// title and text of the error box.

#include <string>
#include <string_view>
#include <vector>

#include "geometry.h"
#include "native_window.h"

namespace orbits {

// The text height T in pixels for a screen of `vertical_dpi`: 13 at 96 dpi, growing in
// proportion, rounded to the nearest pixel (a nominal 96 dpi is often measured as 95.98).
// 13 when the screen reports no usable dpi (zero, negative, not finite); never below 1 or
// above 104 (768 dpi).
int TextHeightForDpi(double vertical_dpi);

// `length` designed for text height 13, shown with text height T: length × T / 13 rounded to
// the nearest integer (never a tie: 13 is odd). Unchanged when T is 13.
int ScaleLength(int length, int text_height);

// The client area of a window designed as `design` for text height 13, on `screen`: scaled to
// the screen's text height (TextHeightForDpi) and, where the screen has a limited room, with
// the text height lowered until the whole area fits it, but never below 1.
Size ScaledClientSize(Size design, const ScreenFacts& screen);

// The parts of a client area `client_width` × `client_height` that a picture of
// `picture_width` × `picture_height` shown from its top-left corner leaves uncovered, for the
// background colour: none when the picture covers it all, the whole area when there is no
// picture (a size of 0 × 0). At most two rectangles, none of them empty, not overlapping.
std::vector<Rect> BackgroundRects(int client_width, int client_height, int picture_width,
                                  int picture_height);

// The application's title from the executable's file name, without its folder, as
// ExecutableFileName gives it: the name up to its first full stop, its first character kept
// as it is and every later ASCII letter in lower case. "Orbits.Bin" gives "Orbits".
std::string ApplicationTitle(std::string_view executable_file_name);

// The error box's text: `message` with a full stop appended when its last byte sorts after
// ".", so "Disk full" and "I/O error 1032" end with one, while "Stop!" or "Done." get none.
std::string ErrorBoxText(std::string_view message);

}  // namespace orbits
