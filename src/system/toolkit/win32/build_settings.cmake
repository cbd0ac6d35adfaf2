# A plain Win32 window, for Windows.
set(ORBITS_TOOLKIT_PLATFORMS win32)
