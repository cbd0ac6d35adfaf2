// orbits-ico FILE.ico: writes the program's icon, the drawing the Linux window shows, as the
// icon file that the Windows build embeds as the resource MAINICON. Runs on the build
// machine, so that the Windows icon cannot drift from the drawing.

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "icon_file.h"
#include "main_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: orbits-ico FILE.ico\n");
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = orbits::IconFile(orbits::MainIcon());
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "orbits-ico: %s\n", error.what());
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if ((file && std::fclose(file) != 0) || !written) {
        std::fprintf(stderr, "orbits-ico: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
