#pragma once

// A picture as a Windows icon file (.ico) of one image in at most 16 colours: the form the
// resource compiler takes for the executable's icon, and one every Windows version shows.

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap.h"

namespace orbits {

// The icon file of `picture`, in `file`: 4 bits per pixel with the picture's colours, in the
// order they first appear from the top-left, as its palette; every pixel opaque. Empty, or
// why the format cannot hold the picture this way (more than 16 colours, a side of 0 or more
// than 256 pixels), `file` then left as it was.
std::string IconFile(const Bitmap& picture, std::vector<std::uint8_t>& file);

}  // namespace orbits
