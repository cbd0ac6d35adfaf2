# The window program under a virtual X server of each test's own, with the X tool that types
# and takes screenshots, and a runner that gives a program a terminal.

find_package(X11 REQUIRED)
add_executable(orbits-x-tool ${CMAKE_CURRENT_LIST_DIR}/tools/x_tool.cpp)
target_link_libraries(orbits-x-tool PRIVATE orbits_png X11::X11)
add_executable(orbits-pty-run ${CMAKE_CURRENT_LIST_DIR}/tools/pty_run.cpp)

# Each X test starts its own Xvfb on a display number the server picks, so they may run side
# by side. LeakSanitizer is told about the font library's caches and nothing else.
set(window_e2e_dir ${CMAKE_CURRENT_LIST_DIR})
set(window_e2e_environment
    "ORBITS=$<TARGET_FILE:orbits>"
    "ORBITS_TRACE=$<TARGET_FILE:orbits-trace>"
    "X_TOOL=$<TARGET_FILE:orbits-x-tool>"
    "PTY_RUN=$<TARGET_FILE:orbits-pty-run>"
    "LSAN_OPTIONS=suppressions=${window_e2e_dir}/lsan.supp:print_suppressions=0")

# The scenario every window passes, typed with xdotool.
include(${PROJECT_SOURCE_DIR}/tests/e2e/window_scenario.cmake)
window_scenario_tests(window ${window_e2e_dir}/x11_driver.py
    CASES geometry_96dpi geometry_120dpi keys_stdout_file keys_stdout_pipe keys_stdout_null
          typeahead disk_full error_box tail_fails stdout_closed
    PROPERTIES ENVIRONMENT "${window_e2e_environment}" TIMEOUT 120 LABELS window)

# What only the X11 window does or meets.
function(window_e2e_test name script)
    add_test(NAME ${name} COMMAND bash ${window_e2e_dir}/${script} ${ARGN})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${window_e2e_environment}" TIMEOUT 120 LABELS window)
endfunction()

window_e2e_test(window_desktop_dpi_120_on_96 desktop_dpi_test.sh 96 120)
window_e2e_test(window_desktop_dpi_96_on_120 desktop_dpi_test.sh 120 96)
window_e2e_test(window_stdout_terminal terminal_test.sh)
window_e2e_test(window_under_window_manager window_manager_test.sh)
window_e2e_test(window_without_display no_display_test.sh)
window_e2e_test(window_display_lost display_lost_test.sh)
window_e2e_test(window_stdout_faults stdout_faults_test.sh)
# Mounts a small file system of its own: skipped (77) when not root or mounting is refused.
window_e2e_test(window_full_disk full_disk_test.sh)
set_tests_properties(window_full_disk PROPERTIES SKIP_RETURN_CODE 77)

# Memcheck over the programs as built without sanitizers (the Makefile's valgrind build);
# registered only when their paths are given.
if(ORBITS_VALGRIND_ORBITS AND ORBITS_VALGRIND_TRACE)
    window_e2e_test(window_valgrind valgrind_test.sh)
    set_property(TEST window_valgrind APPEND PROPERTY ENVIRONMENT
        "VALGRIND_ORBITS=${ORBITS_VALGRIND_ORBITS}" "VALGRIND_ORBITS_TRACE=${ORBITS_VALGRIND_TRACE}")
    # Valgrind runs the program some fifty times slower; beside a browser or Wine on a 2-core
    # machine its leak check at the close outlasted the test's wait. Both cores are its own.
    set_tests_properties(window_valgrind PROPERTIES PROCESSORS 2)
endif()
