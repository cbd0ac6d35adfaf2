// orbits-x-tool: what the window tests need from X beyond xdotool.
//
//   orbits-x-tool close WINDOW        ask the window to close, as a window manager's close
//                                     button does (a WM_DELETE_WINDOW client message)
//   orbits-x-tool grab WINDOW FILE    write the window's pixels to FILE as 8-bit RGB PNG
//   orbits-x-tool expect WINDOW FILE SECONDS [LEFT TOP]
//                                     wait until the window shows exactly the picture in the
//                                     PNG FILE; on timeout say how many pixels differ. With
//                                     LEFT TOP, the picture is the part of the window from
//                                     that corner (a client area inside a frame the window
//                                     draws itself)
//   orbits-x-tool plain WINDOW [OVER]
//                                     print the colour ("R G B") when the whole window shows
//                                     that one colour, apart from where the window OVER lies
//                                     on top of it; fail with the number of colours if not
//   orbits-x-tool bind KEYSYM...      give each keysym (by name, e.g. eacute, U1F600) a keycode
//                                     of its own that had none, for good, so that typing it
//                                     needs no remapping at the moment of the key
//
// WINDOW is an X window id in decimal or hexadecimal. The grab reads the pixels with
// XGetImage and converts them by the visual's channel masks, so no colour conversion of a
// screenshot program can blur a comparison.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "canvas.h"
#include "png_file.h"
#include "support/png_reader.h"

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

// The window's pixels, or those of `area` in it when given; nothing when it has none on the
// screen or the area does not fit, with the reason in `error`.
std::optional<orbits::Bitmap> ReadPixels(Display* display, Window window, std::string& error,
                                         std::optional<orbits::Rect> area = std::nullopt) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        error = "no such window";
        return std::nullopt;
    }
    const orbits::Rect whole{0, 0, attributes.width, attributes.height};
    const orbits::Rect read = area.value_or(whole);
    if (read.left < 0 || read.top < 0 || read.right > whole.right || read.bottom > whole.bottom ||
        read.right <= read.left || read.bottom <= read.top) {
        error = "the window is " + std::to_string(whole.right) + "x" +
                std::to_string(whole.bottom) + ", too small for the picture at that corner";
        return std::nullopt;
    }
    const int width = read.right - read.left, height = read.bottom - read.top;
    XImage* image = XGetImage(display, window, read.left, read.top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        error = "cannot read the window's pixels (is it on the screen?)";
        return std::nullopt;
    }
    orbits::Bitmap bitmap(width, height, orbits::kBlack);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            bitmap.set_pixel(x, y,
                             {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                              Channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return bitmap;
}

int Grab(Display* display, Window window, const std::string& path) {
    std::string error;
    const std::optional<orbits::Bitmap> bitmap = ReadPixels(display, window, error);
    if (!bitmap) return Fail(error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return Fail("cannot write " + path);
    error = orbits::WritePng(file, *bitmap);
    if (std::fclose(file) != 0 && error.empty()) error = "cannot write " + path;
    return error.empty() ? 0 : Fail(error);
}

std::string Describe(const orbits::Bitmap& bitmap) {
    return std::to_string(bitmap.width()) + "x" + std::to_string(bitmap.height());
}

int Expect(Display* display, Window window, const std::string& path, double seconds,
           std::optional<orbits::Point> corner) {
    std::string error;
    const std::optional<orbits::Bitmap> expected = orbits::ReadPng(path, &error);
    if (!expected) return Fail("cannot read " + path + ": " + error);
    std::optional<orbits::Rect> area;
    if (corner) {
        area = orbits::Rect{corner->x, corner->y, corner->x + expected->width(),
                            corner->y + expected->height()};
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::optional<orbits::Bitmap> shown;
    do {
        shown = ReadPixels(display, window, error, area);
        if (shown && *shown == *expected) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);

    if (!shown) return Fail(error);
    if (shown->width() != expected->width() || shown->height() != expected->height()) {
        return Fail("the window is " + Describe(*shown) + ", the picture " + Describe(*expected));
    }
    long differing = 0;
    for (int y = 0; y < shown->height(); ++y) {
        for (int x = 0; x < shown->width(); ++x) {
            if (shown->pixel(x, y) != expected->pixel(x, y)) ++differing;
        }
    }
    return Fail(std::to_string(differing) + " pixels differ from " + path);
}

// Where `over` lies in `window`'s coordinates, frame included; half-open.
orbits::Rect Covered(Display* display, Window window, Window over) {
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = None;
    if (over == None || XGetWindowAttributes(display, over, &attributes) == 0 ||
        !XTranslateCoordinates(display, over, window, 0, 0, &x, &y, &child)) {
        return {};
    }
    const int border = attributes.border_width;
    return {x - border, y - border, x + attributes.width + border, y + attributes.height + border};
}

int Plain(Display* display, Window window, Window over) {
    std::string error;
    const std::optional<orbits::Bitmap> shown = ReadPixels(display, window, error);
    if (!shown) return Fail(error);
    const orbits::Rect covered = Covered(display, window, over);
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < shown->height(); ++y) {
        for (int x = 0; x < shown->width(); ++x) {
            if (x >= covered.left && x < covered.right && y >= covered.top && y < covered.bottom) {
                continue;
            }
            const orbits::Color c = shown->pixel(x, y);
            colours.insert({c.red, c.green, c.blue});
        }
    }
    if (colours.size() != 1) return Fail(std::to_string(colours.size()) + " colours shown");
    const auto [red, green, blue] = *colours.begin();
    std::printf("%d %d %d\n", red, green, blue);
    return 0;
}

}  // namespace

// xdotool types a keysym that has no keycode by remapping a spare keycode, pressing it and
// mapping it back at once; a program that reads the key after the remap back sees another
// symbol or none. Keysyms bound beforehand are typed with their own keycodes.
int Bind(Display* display, char** names, int count) {
    int min_keycode = 0, max_keycode = 0;
    XDisplayKeycodes(display, &min_keycode, &max_keycode);
    int per_keycode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_keycode),
                                      max_keycode - min_keycode + 1, &per_keycode);
    int keycode = max_keycode;
    for (int i = 0; i < count; ++i) {
        const KeySym keysym = XStringToKeysym(names[i]);
        if (keysym == NoSymbol) return Fail(std::string("no keysym named ") + names[i]);
        auto unused = [&](int code) {
            for (int k = 0; k < per_keycode; ++k) {
                if (map[(code - min_keycode) * per_keycode + k] != NoSymbol) return false;
            }
            return true;
        };
        while (keycode >= min_keycode && !unused(keycode)) --keycode;
        if (keycode < min_keycode) return Fail("no free keycode left");
        KeySym symbols[2] = {keysym, keysym};
        XChangeKeyboardMapping(display, keycode, 2, symbols, 1);
        map[(keycode - min_keycode) * per_keycode] = keysym;
    }
    XFree(map);
    XSync(display, False);
    return 0;
}

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "bind" && argc > 2) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return Fail("cannot open the display");
        const int status = Bind(display, argv + 2, argc - 2);
        XCloseDisplay(display);
        return status;
    }
    const bool known = (command == "close" && argc == 3) || (command == "grab" && argc == 4) ||
                       (command == "expect" && (argc == 5 || argc == 7)) ||
                       (command == "plain" && (argc == 3 || argc == 4));
    if (!known) {
        return Fail(
            "usage: orbits-x-tool close WINDOW | grab WINDOW FILE.png | "
            "expect WINDOW FILE.png SECONDS [LEFT TOP] | plain WINDOW [OVER] | bind KEYSYM...");
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return Fail("cannot open the display");
    const Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    int status = 0;
    if (command == "close") status = Close(display, window);
    if (command == "grab") status = Grab(display, window, argv[3]);
    if (command == "expect") {
        std::optional<orbits::Point> corner;
        if (argc == 7) corner = orbits::Point{std::atoi(argv[5]), std::atoi(argv[6])};
        status = Expect(display, window, argv[3], std::atof(argv[4]), corner);
    }
    if (command == "plain") {
        const Window over =
            argc == 4 ? static_cast<Window>(std::strtoul(argv[3], nullptr, 0)) : None;
        status = Plain(display, window, over);
    }
    XCloseDisplay(display);
    return status;
}
