# FLTK's window over X11, for Linux.
set(ORBITS_TOOLKIT_PLATFORMS linux)
