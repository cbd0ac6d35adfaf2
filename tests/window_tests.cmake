# The window program's tests: its rules without a display, and the real program under a
# virtual X server of each test's own.

add_executable(orbits_window_unit_tests platform/window_rules_test.cpp)
target_link_libraries(orbits_window_unit_tests PRIVATE orbits_window_rules GTest::gtest_main)
gtest_discover_tests(orbits_window_unit_tests DISCOVERY_MODE PRE_TEST)

find_package(X11 REQUIRED)
add_executable(orbits-x-tool e2e/window/tools/x_tool.cpp)
target_link_libraries(orbits-x-tool PRIVATE orbits_png X11::X11)
