// orbits-x-tool: what the window tests need from X beyond xdotool.
//
//   orbits-x-tool close WINDOW        ask the window to close, as a window manager's close
//                                     button does (a WM_DELETE_WINDOW client message)
//   orbits-x-tool grab WINDOW FILE    write the window's pixels to FILE as 8-bit RGB PNG
//
// WINDOW is an X window id in decimal or hexadecimal. The grab reads the pixels with
// XGetImage and converts them by the visual's channel masks, so no colour conversion of a
// screenshot program can blur a comparison.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/canvas.h"
#include "platform/png_file.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "orbits-x-tool: %s\n", message.c_str());
    return 1;
}

// One channel of a pixel as 8 bits, given the channel's mask (8 bits wide on every depth-24
// visual).
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) ++shift;
    return static_cast<std::uint8_t>((pixel & mask) >> shift);
}

int Close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(display, window, False, NoEventMask, &event) == 0) {
        return Fail("cannot send to the window");
    }
    XSync(display, False);
    return 0;
}

int Grab(Display* display, Window window, const std::string& path) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return Fail("no such window");
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return Fail("cannot read the window's pixels (is it on the screen?)");
    orbits::Bitmap bitmap(attributes.width, attributes.height, orbits::kBlack);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            bitmap.set_pixel(x, y,
                             {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                              Channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return Fail("cannot write " + path);
    std::string error = orbits::WritePng(file, bitmap);
    if (std::fclose(file) != 0 && error.empty()) error = "cannot write " + path;
    return error.empty() ? 0 : Fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "close" && argc == 3) || (command == "grab" && argc == 4))) {
        return Fail("usage: orbits-x-tool close WINDOW | grab WINDOW FILE.png");
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Fail("cannot open the display");
    const Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    const int status = command == "close" ? Close(display, window) : Grab(display, window, argv[3]);
    XCloseDisplay(display);
    return status;
}
