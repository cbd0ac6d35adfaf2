// orbits-icon FILE.png: writes the program's icon, the one the window shows, as a PNG file.
// The build runs it so that the installed icon cannot drift from the drawing.

#include <cstdio>
#include <string>

#include "main_icon.h"
#include "picture_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: orbits-icon FILE.png\n");
        return 2;
    }
    orbits::PictureFile file(argv[1]);
    std::string error = file.error();
    if (error.empty()) error = file.Save(orbits::MainIcon());
    if (!error.empty()) {
        std::fprintf(stderr, "orbits-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
