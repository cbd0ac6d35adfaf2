#pragma once

// Where the window meets the page's script. The page gives the functions below
// (page_library.js hands each to the page objects of page.js); the window gives the page
// orbits_form_key, orbits_form_draw, orbits_form_error_box_closed and orbits_form_save_table
// (page_window.cpp). The console the trace goes to is
// the platform's (console_bridge.h).

#include <cstdint>

extern "C" {

// The largest canvas, in device pixels, that the page can show whole where it stands, with
// the page's header above it, in the viewport the page has as it starts: `size` gets the
// width and the height. The header's status line shows one of the `count` texts (UTF-8, each
// ended by NUL) at `status_texts` at a time, and is measured with each.
void orbits_page_room(const char* const* status_texts, int count, int size[2]);

// The numbers of the KeyKind values that orbits_form_key takes and of the KeyOutcome values it
// returns, by name. Called once, before orbits_page_show_form.
void orbits_page_key_numbers(int other, int tab, int navigation, int editing, int function_key,
                             int modifier, int not_a_character, int ran, int failed, int ignored);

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

// Gives the status line `length` bytes of UTF-8 at `text`: what the next key will do, in the
// program's words. Called only from orbits_form_draw.
void orbits_page_set_status_text(const char* text, int length);

// Offers the user the `length` bytes at `bytes` to save as the file orbits.csv. Called only from
// orbits_form_save_table.
void orbits_page_save_table(const char* bytes, int length);

// Fills a rectangle of the canvas with the browser's button-face colour.
void orbits_page_fill_background(int left, int top, int width, int height);

// Shows the modal error box with `title` as its caption and `text` (both UTF-8); the page
// takes no keys until the user dismisses it.
void orbits_page_show_error(const char* title, const char* text);

// Makes `rgba` (8-bit RGBA, `width` × `height`) the page's icon in the browser's tab.
void orbits_page_set_icon(const std::uint8_t* rgba, int width, int height);

}  // extern "C"
