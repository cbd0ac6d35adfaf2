# Any compiler that no other toolkit claims builds FLTK's window, as it builds for Linux.
set(default FALLBACK)
