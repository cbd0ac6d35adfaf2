#pragma once

// The program's icon: the window shows it, and the build writes it as the PNG the desktop
// menu shows, so both come from this one drawing.

#include "bitmap.h"

namespace orbits {

// 32 × 32, drawn with the picture's own three colours (a desktop icon may use at most 16).
Bitmap MainIcon();

}  // namespace orbits
