# The window program. Only orbits_window sees FLTK and X11; the rules it follows are in
# orbits_window_rules, which needs no display and is unit tested.

# Debian's FLTK package config names the fluid program, which comes in another package, so
# the library and its headers are found directly.
find_path(FLTK_INCLUDE_DIR FL/Fl.H REQUIRED)
find_library(FLTK_LIBRARY fltk REQUIRED)
find_package(X11 REQUIRED)

orbits_library(orbits_window_rules platform/window_rules.cpp)

orbits_library(orbits_window platform/window.cpp)
target_link_libraries(orbits_window PUBLIC orbits_platform PRIVATE orbits_window_rules X11::X11)
target_include_directories(orbits_window SYSTEM PRIVATE ${FLTK_INCLUDE_DIR})
target_link_libraries(orbits_window PRIVATE ${FLTK_LIBRARY})

orbits_library(orbits_app_window app/main_window.cpp)
target_link_libraries(orbits_app_window PUBLIC orbits_app orbits_window)

add_executable(orbits app/orbits_main.cpp)
target_link_libraries(orbits PRIVATE orbits_app_window)
