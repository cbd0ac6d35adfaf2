#pragma once

// A picture saved as a file: opened before the work that makes the picture, so that a path
// that cannot be written costs no work, and written once the picture is done.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "bitmap.h"

namespace orbits {

class PictureFile {
public:
    // Opens `path` for writing; see error().
    explicit PictureFile(std::string path);
    // Closes a file never saved, leaving what is there.
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Empty when the file is open, otherwise "cannot write PATH: REASON".
    const std::string& error() const { return error_; }

    // Writes `picture` as PNG and closes the file: empty, or "cannot write PATH: REASON". A file
    // left half-written is removed, but only a plain file: the path may name a device or a
    // pipe (/dev/full, a FIFO) that is not ours to delete.
    std::string Save(const Bitmap& picture);
    // The same for a picture already encoded (an icon file): writes `bytes` as they are.
    std::string Save(std::span<const std::uint8_t> bytes);

    // Closes the file unsaved, for work given up before its picture was made: a plain file
    // is removed, as it holds nothing (opening emptied it); anything else is left alone.
    void Abandon();

private:
    // Writes with `write` (which gives the reason it failed, or empty) and closes the file.
    template <typename Write>
    std::string Finish(Write write);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace orbits
