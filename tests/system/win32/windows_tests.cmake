# The Windows programs: cross-built here with mingw-w64 for i686 and x86-64, and run under
# Wine. This machine runs no 32-bit code, so the i686 programs are built and inspected, and
# the x86-64 ones run (wine64). Registered when the cross compilers, Wine and the X tools
# are there (tools/install-deps installs them).

option(ORBITS_WINDOWS_TESTS "Cross-build the Windows programs and test them under Wine" ON)
if(NOT ORBITS_WINDOWS_TESTS)
    return()
endif()
find_program(ORBITS_MINGW_I686 NAMES i686-w64-mingw32-g++-posix)
find_program(ORBITS_MINGW_X86_64 NAMES x86_64-w64-mingw32-g++-posix)
find_program(ORBITS_OBJDUMP_I686 NAMES i686-w64-mingw32-objdump)
find_program(ORBITS_OBJDUMP_X86_64 NAMES x86_64-w64-mingw32-objdump)
# Debian's wine64 package puts the 64-bit loader beside its server, outside PATH.
find_program(ORBITS_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ORBITS_WINE64 NAMES wine64)
find_program(ORBITS_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ORBITS_WINESERVER NAMES wineserver)
set(windows_requirements ORBITS_MINGW_I686 ORBITS_MINGW_X86_64 ORBITS_OBJDUMP_I686
    ORBITS_OBJDUMP_X86_64 ORBITS_WINE64 ORBITS_WINESERVER)
foreach(requirement IN LISTS windows_requirements)
    if(NOT ${requirement})
        message(STATUS "Windows tests left out: ${requirement} not found "
                       "(tools/install-deps installs mingw-w64 and wine64)")
        return()
    endif()
endforeach()
if(NOT TARGET orbits-x-tool)
    message(STATUS "Windows tests left out: they need the window tests' X tool (ORBITS_WINDOW)")
    return()
endif()

# One build per architecture, made with the rest of this build. Its build step runs again
# (and remakes what is out of date) only when a file it reads changed, or the icon tool: an
# unchanged build of this tree leaves it alone. The glob is checked at every build, so a new
# source file counts too. This build's orbits-icon, which writes the icon file, saves each
# of them a build of the shared modules for this machine.
file(GLOB_RECURSE windows_build_inputs CONFIGURE_DEPENDS LIST_DIRECTORIES false
    ${PROJECT_SOURCE_DIR}/src/* ${PROJECT_SOURCE_DIR}/cmake/* ${PROJECT_SOURCE_DIR}/packaging/*)
list(APPEND windows_build_inputs
    ${PROJECT_SOURCE_DIR}/CMakeLists.txt ${PROJECT_SOURCE_DIR}/README.md)
include(ExternalProject)
foreach(architecture i686 x86_64)
    ExternalProject_Add(orbits_windows_${architecture}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/windows-${architecture}
        CMAKE_ARGS
            -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-${architecture}.cmake
            -DCMAKE_BUILD_TYPE=Release -DORBITS_ICON_TOOL=$<TARGET_FILE:orbits-icon>
            -DORBITS_WERROR=${ORBITS_WERROR}
        INSTALL_COMMAND ""
        DEPENDS orbits-icon)
    ExternalProject_Add_StepDependencies(orbits_windows_${architecture} build
        ${windows_build_inputs} $<TARGET_FILE:orbits-icon>)
endforeach()

# The probe that asks Windows (Wine) what it knows of the windows and the executables.
set(windows_probe ${CMAKE_CURRENT_BINARY_DIR}/orbits-win-probe.exe)
add_custom_command(OUTPUT ${windows_probe}
    COMMAND ${ORBITS_MINGW_X86_64} -std=c++20 -O2 -Wall -Wextra -Werror -DUNICODE -D_UNICODE
        -static -o ${windows_probe} ${CMAKE_CURRENT_LIST_DIR}/tools/win_probe.cpp -luser32 -lgdi32
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tools/win_probe.cpp VERBATIM)
add_custom_target(orbits_windows_probe ALL DEPENDS ${windows_probe})

set(windows_tests_dir ${CMAKE_CURRENT_LIST_DIR})
set(windows_build ${CMAKE_CURRENT_BINARY_DIR}/windows-x86_64)
set(windows_environment
    "WINDOWS_ORBITS=${windows_build}/src/orbits.exe"
    "WINDOWS_TRACE=${windows_build}/src/orbits-trace.exe"
    "WINDOWS_PROBE=${windows_probe}"
    "WINDOWS_BUILDS=${CMAKE_CURRENT_BINARY_DIR}/windows-i686 ${windows_build}"
    "WINDOWS_OBJDUMPS=${ORBITS_OBJDUMP_I686} ${ORBITS_OBJDUMP_X86_64}"
    "ORBITS_VERSION=${PROJECT_VERSION}"
    "ORBITS_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "ICON_TOOL=$<TARGET_FILE:orbits-icon>"
    "WINE64=${ORBITS_WINE64}"
    "WINESERVER=${ORBITS_WINESERVER}"
    "WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine-prefix"
    "ORBITS_TRACE=$<TARGET_FILE:orbits-trace>"
    "PNG_PIXELS=$<TARGET_FILE:orbits-png-pixels>"
    "X_TOOL=$<TARGET_FILE:orbits-x-tool>")

# A fresh prefix for every run of the tests, shared by all of them and removed after them:
# its first start takes most of twenty seconds, and it holds some 700 MB. The tests use it
# one at a time (the lock), each with a wineserver of its own on its own display.
add_test(NAME windows_prefix COMMAND bash ${windows_tests_dir}/prefix.sh create)
add_test(NAME windows_prefix_removed COMMAND bash ${windows_tests_dir}/prefix.sh remove)
set_tests_properties(windows_prefix PROPERTIES FIXTURES_SETUP windows_prefix)
set_tests_properties(windows_prefix_removed PROPERTIES FIXTURES_CLEANUP windows_prefix)
set_tests_properties(windows_prefix windows_prefix_removed PROPERTIES
    ENVIRONMENT "${windows_environment}" TIMEOUT 180 LABELS windows RESOURCE_LOCK wine_prefix)

# Each test starts the prefix's wineserver for itself, on its own X server, and stops it.
set(windows_test_properties TIMEOUT 180 LABELS windows FIXTURES_REQUIRED windows_prefix
    RESOURCE_LOCK wine_prefix)

# The scenario every window passes, typed with xdotool and asked of Windows with the probe.
include(${PROJECT_SOURCE_DIR}/tests/e2e/window_scenario.cmake)
window_scenario_tests(windows ${windows_tests_dir}/wine_driver.py
    CASES geometry_96dpi geometry_120dpi keys_stdout_file keys_stdout_pipe keys_stdout_null
          typeahead disk_full error_box tail_fails stdout_closed
    PROPERTIES ENVIRONMENT "${windows_environment}" ${windows_test_properties})

# What only the Windows programs have: their executables and zip files, orbits-trace.exe,
# and the launcher's show state.
foreach(test IN ITEMS executables zip trace show_state)
    add_test(NAME windows_${test} COMMAND bash ${windows_tests_dir}/${test}_test.sh)
    set_tests_properties(windows_${test} PROPERTIES
        ENVIRONMENT "${windows_environment}" ${windows_test_properties})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/i686_tests.cmake)
