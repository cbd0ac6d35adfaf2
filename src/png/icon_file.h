#pragma once

// A picture as a Windows icon file (.ico) of one image in at most 16 colours: the form the
// resource compiler takes for the executable's icon, and one every Windows version shows.

#include <cstdint>
#include <vector>

#include "bitmap.h"

namespace orbits {

// The icon file of `picture`: 4 bits per pixel with the picture's colours, in the order they
// first appear from the top-left, as its palette; every pixel opaque. Throws
// std::invalid_argument for a picture of more than 16 colours, or with a side of 0 or more
// than 256 pixels, which the format cannot hold this way.
std::vector<std::uint8_t> IconFile(const Bitmap& picture);

}  // namespace orbits
