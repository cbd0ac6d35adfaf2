#pragma once

// A picture saved as a file: its new file is made before the work that makes the picture, so
// that a path that cannot be written costs no work, and put in place of the old one only once
// the picture is whole (system.h: StartReplacing). Whatever ends the run before that leaves
// the file at the path byte for byte as it was.

#include <cstdint>
#include <span>
#include <string>

#include "bitmap.h"
#include "system.h"

namespace orbits {

class PictureFile {
public:
    // Makes the new file for `path`; see error().
    explicit PictureFile(std::string path);
    // Removes a new file never saved, leaving what is at the path.
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Empty when the file is open, otherwise "cannot write PATH: REASON".
    const std::string& error() const { return error_; }

    // Writes `picture` as PNG and puts it in place: empty, or "cannot write PATH: REASON",
    // after which the old file is as it was. A device or a pipe named as the picture (/dev/full,
    // a FIFO) is written into, and keeps what reached it.
    std::string Save(const Bitmap& picture);
    // The same for a picture already encoded (an icon file): writes `bytes` as they are.
    std::string Save(std::span<const std::uint8_t> bytes);

    // Gives the picture up, for work given up before it was made: the old file stays.
    void Abandon();

private:
    // Writes with `write` (which gives the reason it failed, or empty) and puts the file in
    // place.
    template <typename Write>
    std::string Finish(Write write);

    std::string path_;
    FileReplacement replacement_;
    std::string error_;
};

}  // namespace orbits
