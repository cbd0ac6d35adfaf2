#pragma once

// Bitmaps to and from PNG files (8-bit RGB, no alpha), for saving a picture and for comparing
// pictures in tests. Built on libpng (png_file.cpp), on the system's own image encoder where a
// system has one (on Windows, wic_png.cpp), or without pictures (png_unavailable.cpp).
//
// Errors: the module's one error is a text saying what went wrong, one line for a person to
// read: returned, empty when all went well (WritePng, IconFile), or beside a result that is
// then missing (ReadPng). Nothing here throws.

#include <cstdio>
#include <optional>
#include <string>

#include "bitmap.h"

namespace orbits {

// False in a build without an encoder, where every picture fails: a program can say so before
// it does any work.
bool PngAvailable();

// Writes `bitmap` to the open `file`: an empty string, or what went wrong.
std::string WritePng(std::FILE* file, const Bitmap& bitmap);

// The picture in the PNG file at `path`, converted to 8-bit RGB; nothing when it cannot be
// read, with the reason in `error` when given. The tests read pictures with libpng; a build on
// the system's encoder only writes them.
std::optional<Bitmap> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace orbits
