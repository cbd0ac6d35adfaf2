# A Windows toolchain (cmake/toolchains/mingw-*.cmake) builds for Windows.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(default ON)
endif()
