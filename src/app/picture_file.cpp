/*
 * Writes a picture to a replacement file and puts it in place only once complete. The constructor
 * opens the replacement, and both Save overloads hand their writing step to Finish, which either
 * completes or abandons it. Failures travel as text, with an empty string for success.
 */
#include "picture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "png_file.h"

namespace orbits {

// replacement_ is built from path_, so path_ must stay declared before it.
PictureFile::PictureFile(std::string path)
    : path_(std::move(path)), replacement_(StartReplacing(path_)) {
    if (!replacement_.file) error_ = "cannot write " + path_ + ": " + replacement_.error;
}

PictureFile::~PictureFile() { AbandonReplacing(replacement_); }

std::string PictureFile::Save(const Bitmap& picture) {
    return Finish([&] { return WritePng(replacement_.file, picture); });
}

std::string PictureFile::Save(std::span<const std::uint8_t> bytes) {
    return Finish([&]() -> std::string {
        // Flushing here brings out errors on buffered bytes before Finish replaces the old file.
        if (std::fwrite(bytes.data(), 1, bytes.size(), replacement_.file) == bytes.size() &&
            std::fflush(replacement_.file) == 0) {
            return {};
        }
        return std::strerror(errno);
    });
}

template <typename Write>
std::string PictureFile::Finish(Write write) {
    if (!replacement_.file) return error_;
    std::string reason = write();
    if (reason.empty()) {
        reason = FinishReplacing(replacement_);
    } else {
        AbandonReplacing(replacement_);
    }
    if (reason.empty()) return {};
    return "cannot write " + path_ + ": " + reason;
}

void PictureFile::Abandon() { AbandonReplacing(replacement_); }

}  // namespace orbits
