# 32-bit Windows (i686) with Debian's mingw-w64: cmake -DCMAKE_TOOLCHAIN_FILE=this-file.
set(ORBITS_MINGW_TARGET i686-w64-mingw32)
set(ORBITS_MINGW_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
