#pragma once

// Where the window meets the page's script. The page gives the functions below
// (page_library.js hands each to the page objects of page.js); the window gives the page
// orbits_form_key, orbits_form_draw, orbits_form_error_box_closed, orbits_form_save_table,
// orbits_form_explore and orbits_form_save_explorer_table (page_window.cpp). The console the trace
// goes to is the platform's (console_bridge.h).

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

// Shows the explorer beside the picture, its map to choose among the `count` names (UTF-8,
// each ended by NUL) at `maps`, the first chosen. Called once, before orbits_page_show_form;
// not at all where the program offers no explorer.
void orbits_page_show_explorer(const char* const* maps, int count);

// Writes the explorer's input `field` (0 the map chosen, 1 the start, 2 the steps, as the
// user typed them) as UTF-8 ended by NUL at `text`, when its `capacity` bytes hold that;
// returns the length in bytes, the NUL left out, either way. Called only from
// orbits_form_explore.
int orbits_page_explorer_input(int field, char* text, int capacity);

// Shows what the explorer's run gave: `error` (UTF-8, NUL-ended), one line, when it could not
// be made, and nothing else then; otherwise the words `words`, the picture `rgba` (8-bit RGBA
// rows without padding, `width` × `height`), and a table of `row_count` rows of `columns`
// cells at `cells`, row after row, the column names first: a row whose cells are null stands
// for rows left out. `marked_row` (counted from the first row after the names) is the row to
// mark, -1 for none. Called only from orbits_form_explore.
void orbits_page_show_exploration(const char* error, const char* words, const std::uint8_t* rgba,
                                  int width, int height, const char* const* cells, int columns,
                                  int row_count, int marked_row);

// Offers the user the `length` bytes at `bytes`, the explorer's table, to save as the file
// orbits-explorer.csv. Called only from orbits_form_save_explorer_table.
void orbits_page_save_explorer_table(const char* bytes, int length);

// Fills a rectangle of the canvas with the browser's button-face colour.
void orbits_page_fill_background(int left, int top, int width, int height);

// Shows the modal error box with `title` as its caption and `text` (both UTF-8); the page
// takes no keys until the user dismisses it.
void orbits_page_show_error(const char* title, const char* text);

// Makes `rgba` (8-bit RGBA, `width` × `height`) the page's icon in the browser's tab.
void orbits_page_set_icon(const std::uint8_t* rgba, int width, int height);

}  // extern "C"
