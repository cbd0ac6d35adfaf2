# The web page is built with emscripten, from the same sources: it is the window program
# alone. Included by the top-level CMakeLists.txt before anything is built.
#
#   emcmake cmake -S . -B build/web && cmake --build build/web
#
# gives build/web/orbits.html (`make web` does both).

if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "The browser platform is built with emscripten's toolchain: configure "
                        "with emcmake cmake (Debian's emscripten package, which tools/install-deps "
                        "installs)")
endif()

# A page has no command line, no files and no package; its tests run in the Linux build
# against the Linux programs, so nothing here needs GoogleTest, Google Benchmark or libpng.
set(ORBITS_COMMAND_LINE_PROGRAMS OFF)
set(ORBITS_PACKAGING OFF)
set(ORBITS_TESTS OFF)
set(ORBITS_BENCH OFF)
set(ORBITS_PNG OFF)
set(ORBITS_SANITIZE OFF)
set(ORBITS_WINDOW ON)

# -O3: with emscripten's whole-program passes it gives both the faster key and the smaller
# page (99 KB against 103 KB at -Os).
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)
endif()

# The page carries its own code: the shortest decimals by the search, as where the C++ library
# has no floating-point to_chars. Where it has one (Debian 13's emscripten), to_chars brings
# its tables, and the page grew from 228 KB to 355 KB with them.
set(ORBITS_SHORTEST_DECIMAL_BY_SEARCH ON)

# A failed write of the trace is an exception that the window catches, as everywhere; the
# runtime catches C++ exceptions only when every object file is built for it.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The program, orbits, becomes build/web/orbits.html (the directory of the build).
set(CMAKE_EXECUTABLE_SUFFIX .html)
# Every page is written small by hand, the contract checks' too; the HTML minifier is not part
# of Debian's emscripten.
add_link_options(-sMINIFY_HTML=0)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# emscripten runs its JavaScript tools with the node on the PATH; a node that is not
# Debian's own finds Debian's JavaScript modules (acorn) only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs")
