#pragma once

// Where the window meets the page's script. The page gives the functions below
// (page_library.js hands each to the page objects of page.js); the window gives the page
// orbits_form_key and orbits_form_draw (page_window.cpp). The console the trace goes to is
// the platform's (console_bridge.h).

#include <cstdint>

extern "C" {

// The largest canvas, in device pixels, that the page can show whole where it stands, with
// the page's header above it, in the viewport the page has as it starts: `size` gets the
// width and the height.
void orbits_page_room(int size[2]);

// Gives the page's canvas its size in device pixels and starts the keys: from here on the
// page calls orbits_form_key for every character, and orbits_form_draw on the next
// animation frame after one.
void orbits_page_show_form(int width, int height);

// Puts a picture of `width` × `height` pixels, 8-bit RGBA rows without padding, on the canvas
// from its top-left corner. Called only from orbits_form_draw.
void orbits_page_put_picture(const std::uint8_t* rgba, int width, int height);

// Gives the canvas `length` bytes of UTF-8 at `text` as its text alternative: what the
// picture shows, in words. Called only from orbits_form_draw.
void orbits_page_set_picture_text(const char* text, int length);

// Fills a rectangle of the canvas with the browser's button-face colour.
void orbits_page_fill_background(int left, int top, int width, int height);

// Shows the modal error box with `title` as its caption and `text` (both UTF-8); the page
// takes no keys until the user dismisses it.
void orbits_page_show_error(const char* title, const char* text);

// Makes `rgba` (8-bit RGBA, `width` × `height`) the page's icon in the browser's tab.
void orbits_page_set_icon(const std::uint8_t* rgba, int width, int height);

}  // extern "C"
