#pragma once

// A picture saved as a PNG file: opened before the work that makes the picture, so that a
// path that cannot be written costs no work, and written once the picture is done.

#include <cstdio>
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

    // Writes `picture` and closes the file: empty, or "cannot write PATH: REASON". A file
    // left half-written is removed, but only a plain file: the path may name a device or a
    // pipe (/dev/full, a FIFO) that is not ours to delete.
    std::string Save(const Bitmap& picture);

    // Closes the file unsaved, for work given up before its picture was made: a plain file
    // is removed, as it holds nothing (opening emptied it); anything else is left alone.
    void Abandon();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace orbits
