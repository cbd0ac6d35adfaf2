// orbits-png-pixels FILE.png: writes the picture's pixels to standard output as a binary PPM
// (P6, 8-bit RGB), read by the tests' own PNG reader (support/png_reader.h), so that the web
// tests can compare a picture with a canvas's pixels without an image library of their own.

#include <cstdio>
#include <string>

#include "support/png_reader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbits-png-pixels FILE.png\n");
        return 2;
    }
    std::string error;
    const auto picture = orbits::ReadPng(argv[1], &error);
    if (!picture) {
        std::fprintf(stderr, "orbits-png-pixels: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("P6\n%d %d\n255\n", picture->width(), picture->height());
    const std::size_t size = 3 * static_cast<std::size_t>(picture->width()) * picture->height();
    if (std::fwrite(picture->rgb(), 1, size, stdout) != size || std::fflush(stdout) != 0) return 1;
    return 0;
}
