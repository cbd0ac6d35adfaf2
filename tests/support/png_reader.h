#pragma once

// The tests' own PNG reader: the programs only write pictures, and the tests read them back
// pixel for pixel with libpng, on Linux, where every system's tests run. Apart from the
// programs' writers (png_file.h), so that a fault in a writer cannot hide in a reader that
// shares its code.

#include <optional>
#include <string>

#include "bitmap.h"

namespace orbits {

// The picture in the PNG file at `path`, converted to 8-bit RGB; nothing when it cannot be
// read, with the reason in `error` when given.
std::optional<Bitmap> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace orbits
