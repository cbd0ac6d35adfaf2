// orbits-icon FILE...: writes the program's icon, the drawing the window shows, to each FILE:
// a PNG file (.png), which the Linux desktop's menu shows, or a Windows icon file (.ico),
// which the Windows build embeds as the resource MAINICON. The builds run it, so that no
// icon can drift from the drawing. A build without libpng writes icon files only.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "icon_file.h"
#include "main_icon.h"
#include "picture_file.h"

namespace {

// Empty, or what went wrong.
std::string Write(const std::string& path, const orbits::Bitmap& icon) {
    const bool icon_file = std::string_view(path).ends_with(".ico");
    if (!icon_file && !std::string_view(path).ends_with(".png")) {
        return "cannot write " + path + ": the name ends neither in .png nor in .ico";
    }
    std::vector<std::uint8_t> bytes;
    if (icon_file) {
        if (std::string error = orbits::IconFile(icon, bytes); !error.empty()) return error;
    }
    orbits::PictureFile file(path);
    if (!file.error().empty()) return file.error();
    return icon_file ? file.Save(bytes) : file.Save(icon);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Usage: orbits-icon FILE.png|FILE.ico...\n");
        return 2;
    }
    const orbits::Bitmap icon = orbits::MainIcon();
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (const std::string error = Write(argv[i], icon); !error.empty()) {
            std::fprintf(stderr, "orbits-icon: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}
