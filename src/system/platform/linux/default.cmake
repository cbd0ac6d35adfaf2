# Any compiler that no other platform claims builds for Linux.
set(default FALLBACK)
