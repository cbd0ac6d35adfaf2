#pragma once

// Where the browser platform meets the page's script: the console on the page that keeps and
// shows the trace (console_library.js hands the call to the page objects of page.js).

extern "C" {

// Adds `length` bytes to the trace the page keeps and shows: 0, or -1 when the page has no
// memory left for them (nothing of them is kept then).
int orbits_page_write_trace(const char* bytes, int length);

}  // extern "C"
