# A Windows toolchain (cmake/toolchains/mingw-*.cmake) builds the Win32 window.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(default ON)
endif()
