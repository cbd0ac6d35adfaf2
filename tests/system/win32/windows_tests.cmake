# The Windows programs, as make windows cross-builds them with mingw-w64 for i686 and x86-64,
# run under Wine. This machine runs no 32-bit code, so the i686 programs are inspected, and
# the x86-64 ones run (wine64). Registered when the cross tools, Wine and the X tools are
# there (tools/install-deps installs them).

option(ORBITS_WINDOWS_TESTS "Test the Windows programs of make windows under Wine" ON)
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

# The programs and zip files make windows built (make test builds them first): what a user
# gets is what these tests run.
set(windows_build_i686 ${ORBITS_USER_BUILDS}/windows-i686)
set(windows_build_x86_64 ${ORBITS_USER_BUILDS}/windows-x86_64)
set(windows_made)
foreach(build IN ITEMS ${windows_build_i686} ${windows_build_x86_64})
    list(APPEND windows_made ${build}/src/orbits.exe ${build}/src/orbits-trace.exe)
endforeach()
list(APPEND windows_made ${windows_build_i686}/orbits-${PROJECT_VERSION}-win32.zip
    ${windows_build_x86_64}/orbits-${PROJECT_VERSION}-win64.zip)
add_test(NAME windows_builds COMMAND bash ${made_by} "make windows" ${windows_made})
set_tests_properties(windows_builds PROPERTIES FIXTURES_SETUP windows_builds TIMEOUT 10
    LABELS windows)

# The probe that asks Windows (Wine) what it knows of the windows and the executables.
set(windows_probe ${CMAKE_CURRENT_BINARY_DIR}/orbits-win-probe.exe)
add_custom_command(OUTPUT ${windows_probe}
    COMMAND ${ORBITS_MINGW_X86_64} -std=c++20 -O2 -Wall -Wextra -Werror -DUNICODE -D_UNICODE
        -static -o ${windows_probe} ${CMAKE_CURRENT_LIST_DIR}/tools/win_probe.cpp -luser32 -lgdi32
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tools/win_probe.cpp VERBATIM)
add_custom_target(orbits_windows_probe ALL DEPENDS ${windows_probe})

# The backend's error codes as a table, built from its own sources and run under Wine by the
# trace test.
set(windows_codes_test ${CMAKE_CURRENT_BINARY_DIR}/orbits-win-error-codes-test.exe)
set(windows_codes_sources ${CMAKE_CURRENT_LIST_DIR}/tools/error_codes_test.cpp
    ${PROJECT_SOURCE_DIR}/src/system/platform/win32/handle_device.cpp
    ${PROJECT_SOURCE_DIR}/src/system/platform/win32/process.cpp
    ${PROJECT_SOURCE_DIR}/src/runtime/io_error.cpp ${PROJECT_SOURCE_DIR}/src/runtime/unicode.cpp)
set(windows_codes_flags -std=c++20 -O2 -Wall -Wextra -Werror -DUNICODE -D_UNICODE
    -DNOMINMAX -DWIN32_LEAN_AND_MEAN -I${PROJECT_SOURCE_DIR}/src/system
    -I${PROJECT_SOURCE_DIR}/src/system/platform/win32 -I${PROJECT_SOURCE_DIR}/src/runtime -static)
add_custom_command(OUTPUT ${windows_codes_test}
    COMMAND ${ORBITS_MINGW_X86_64} ${windows_codes_flags} -o ${windows_codes_test}
        ${windows_codes_sources}
    DEPENDS ${windows_codes_sources} VERBATIM)
add_custom_target(orbits_windows_codes_test ALL DEPENDS ${windows_codes_test})

set(windows_tests_dir ${CMAKE_CURRENT_LIST_DIR})
set(windows_build ${windows_build_x86_64})
set(windows_environment
    "WINDOWS_ORBITS=${windows_build}/src/orbits.exe"
    "WINDOWS_TRACE=${windows_build}/src/orbits-trace.exe"
    "WINDOWS_PROBE=${windows_probe}"
    "WINDOWS_CODES_TEST=${windows_codes_test}"
    "WINDOWS_BUILDS=${windows_build_i686} ${windows_build_x86_64}"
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
set_tests_properties(windows_prefix PROPERTIES FIXTURES_SETUP windows_prefix
    FIXTURES_REQUIRED windows_builds)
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
