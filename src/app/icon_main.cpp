// orbits-icon FILE.png: writes the program's icon, the one the window shows, as a PNG file.
// The build runs it so that the installed icon cannot drift from the drawing.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_icon.h"
#include "platform/png_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: orbits-icon FILE.png\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::fprintf(stderr, "orbits-icon: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::string error = orbits::WritePng(file, orbits::MainIcon());
    if (std::fclose(file) != 0 && error.empty()) error = std::strerror(errno);
    if (!error.empty()) {
        std::remove(argv[1]);
        std::fprintf(stderr, "orbits-icon: cannot write %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
