# The in-memory window opens on any platform: a test links it with the in-memory platform, and
# a build for the in-memory system (-DORBITS_PLATFORM=memory -DORBITS_TOOLKIT=memory) runs both
# programs with nobody to type into the window, which closes as soon as it shows.
set(ORBITS_TOOLKIT_PLATFORMS linux win32 browser memory)
