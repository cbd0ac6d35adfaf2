#include "picture_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "png_file.h"

namespace orbits {

PictureFile::PictureFile(std::string path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
}

PictureFile::~PictureFile() {
    if (file_) std::fclose(file_);
}

std::string PictureFile::Save(const Bitmap& picture) {
    return Finish([&] { return WritePng(file_, picture); });
}

std::string PictureFile::Save(std::span<const std::uint8_t> bytes) {
    return Finish([&]() -> std::string {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return {};
        return std::strerror(errno);
    });
}

template <typename Write>
std::string PictureFile::Finish(Write write) {
    if (!file_) return error_;
    std::error_code ignored;
    const bool plain_file = std::filesystem::is_regular_file(path_, ignored);
    std::string reason = write();
    if (std::fclose(file_) != 0 && reason.empty()) reason = std::strerror(errno);
    file_ = nullptr;
    if (reason.empty()) return {};
    if (plain_file) std::filesystem::remove(path_, ignored);
    return "cannot write " + path_ + ": " + reason;
}

void PictureFile::Abandon() {
    if (!file_) return;
    std::error_code ignored;
    const bool plain_file = std::filesystem::is_regular_file(path_, ignored);
    std::fclose(file_);
    file_ = nullptr;
    if (plain_file) std::filesystem::remove(path_, ignored);
}

}  // namespace orbits
