# Windows builds both programs with a cross compiler (cmake/toolchains/mingw-*.cmake sets the
# options); it makes zip files of its own instead of the Debian package, and its tests run
# from the Linux build, under Wine.
set(ORBITS_PACKAGING OFF)
