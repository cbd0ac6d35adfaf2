#pragma once

// Bitmaps as PNG files (8-bit RGB, no alpha), for saving a picture. Built on libpng
// (png_file.cpp), on the system's own image encoder where a system has one (on Windows,
// wic_png.cpp), or without pictures (png_unavailable.cpp); png/CMakeLists.txt chooses.
//
// Errors: the module's one error is a text saying what went wrong, one line for a person to
// read, returned: empty when all went well (WritePng, IconFile). Nothing here throws.

#include <cstdio>
#include <string>

#include "bitmap.h"

namespace orbits {

// False in a build without an encoder, where every picture fails: a program can say so before
// it does any work.
bool PngAvailable();

// Writes `bitmap` to the open `file`: an empty string, or what went wrong.
std::string WritePng(std::FILE* file, const Bitmap& bitmap);

}  // namespace orbits
