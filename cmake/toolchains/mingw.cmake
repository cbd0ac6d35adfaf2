# What the two Windows toolchain files share: Debian's mingw-w64 cross compiler for
# ORBITS_MINGW_TARGET, the Win32 backend, and programs that import Windows system DLLs only.
# orbits-trace saves its pictures through the system's own image encoder (the backend's build
# settings say so); tests and benchmarks run from a host build, which drives these programs
# under Wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ORBITS_MINGW_PROCESSOR})

# The POSIX-threads variant: its libstdc++ has every thread facility, and what it adds
# (winpthread) is linked in statically like the rest.
find_program(ORBITS_MINGW_CXX NAMES ${ORBITS_MINGW_TARGET}-g++-posix ${ORBITS_MINGW_TARGET}-g++
    REQUIRED)
set(CMAKE_CXX_COMPILER ${ORBITS_MINGW_CXX})
find_program(ORBITS_MINGW_WINDRES NAMES ${ORBITS_MINGW_TARGET}-windres REQUIRED)
set(CMAKE_RC_COMPILER ${ORBITS_MINGW_WINDRES})

set(CMAKE_FIND_ROOT_PATH /usr/${ORBITS_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread go into the executables, which then run from any folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(ORBITS_TESTS OFF CACHE BOOL "Build the tests")
set(ORBITS_BENCH OFF CACHE BOOL "Build the benchmarks")
