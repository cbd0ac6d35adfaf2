# Windows builds both programs with a cross compiler (cmake/toolchains/mingw-*.cmake sets the
# options); it ships them in zip files of its own instead of the Debian package, and its tests
# run from the Linux build, under Wine.
set(ORBITS_PACKAGING packaging/windows/windows.cmake)

# For every file of the build, since any of them may include <windows.h>: the wide-character
# functions by their plain names, no min and max macros in the way of std::min and std::max,
# and none of the rarely used headers <windows.h> would otherwise bring along.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
