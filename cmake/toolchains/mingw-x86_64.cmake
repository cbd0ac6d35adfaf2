# 64-bit Windows (x86-64) with Debian's mingw-w64: cmake -DCMAKE_TOOLCHAIN_FILE=this-file.
set(ORBITS_MINGW_TARGET x86_64-w64-mingw32)
set(ORBITS_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
