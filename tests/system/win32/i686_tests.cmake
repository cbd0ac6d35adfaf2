# The 32-bit (i686) Windows programs under Debian's 32-bit Wine: this machine's kernel runs no
# 32-bit code, so tools/wine32 runs that Wine in an i386 root of its own under qemu's
# user-mode emulation. The cases are the x86-64 programs' own script, window scenario and
# driver's cases, given the i686 programs, a probe built for i686 and a prefix of their own;
# the tests carry the label windows-i686. Included from this folder's CMakeLists.txt, whose
# variables it reads.
#
# The programs are make windows' i686 build, as CMakeLists.txt finds it.

option(ORBITS_WINDOWS_I686_TESTS "Run the i686 Windows programs under emulated 32-bit Wine" ON)
if(NOT ORBITS_WINDOWS_I686_TESTS)
    return()
endif()
set(windows_i686_build ${windows_build_i686})
set(wine32 ${PROJECT_SOURCE_DIR}/tools/wine32)

# The tests name the server by one command; this one reaches the root's wineserver.
set(windows_i686_server ${CMAKE_CURRENT_BINARY_DIR}/wineserver-i686)
file(WRITE ${windows_i686_server} "#!/bin/sh\nexec '${wine32}' --server \"$@\"\n")
file(CHMOD ${windows_i686_server} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(windows_i686_environment ${windows_environment})
list(FILTER windows_i686_environment EXCLUDE REGEX
    "^(WINDOWS_ORBITS|WINDOWS_TRACE|WINDOWS_PROBE|WINDOWS_CODES_TEST|WINDOWS_REPLACEMENT_TEST|WINE64|WINESERVER|WINEPREFIX)=")
list(APPEND windows_i686_environment
    "WINDOWS_ORBITS=${windows_i686_build}/src/orbits.exe"
    "WINDOWS_TRACE=${windows_i686_build}/src/orbits-trace.exe"
    "WINDOWS_PROBE=${windows_probe_i686}"
    "WINDOWS_CODES_TEST=${windows_codes_test_i686}"
    "WINDOWS_REPLACEMENT_TEST=${windows_replacement_test_i686}"
    "WINE64=${wine32}"
    "WINESERVER=${windows_i686_server}"
    "WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine-prefix-i686")

# The runner: set up once per machine (some minutes from nothing: the downloads, the root),
# then checked in a moment. A machine where it cannot be made fails here, with the reason.
add_test(NAME windows_i686_runner COMMAND ${wine32} --setup)
set_tests_properties(windows_i686_runner PROPERTIES
    FIXTURES_SETUP windows_i686_runner TIMEOUT 1800 LABELS windows-i686)

# Their own prefix, made and removed as the x86-64 one is; the first start of a 32-bit Wine
# under emulation takes a minute or two.
add_test(NAME windows_i686_prefix COMMAND bash ${windows_tests_dir}/prefix.sh create)
add_test(NAME windows_i686_prefix_removed COMMAND bash ${windows_tests_dir}/prefix.sh remove)
set_tests_properties(windows_i686_prefix PROPERTIES
    FIXTURES_SETUP windows_i686_prefix FIXTURES_REQUIRED "windows_i686_runner;windows_builds")
set_tests_properties(windows_i686_prefix_removed PROPERTIES
    FIXTURES_CLEANUP windows_i686_prefix)
set_tests_properties(windows_i686_prefix windows_i686_prefix_removed PROPERTIES
    ENVIRONMENT "${windows_i686_environment}" TIMEOUT 600 LABELS windows-i686
    RESOURCE_LOCK wine_prefix_i686)

# Emulation makes each Wine program some three times slower to start than under wine64.
set(windows_i686_test_properties TIMEOUT 600 LABELS windows-i686
    FIXTURES_REQUIRED windows_i686_prefix RESOURCE_LOCK wine_prefix_i686)

window_scenario_tests(windows_i686 ${windows_tests_dir}/wine_driver.py OWN_CASES
    PROPERTIES ENVIRONMENT "${windows_i686_environment}" ${windows_i686_test_properties})

foreach(test IN ITEMS trace)
    add_test(NAME windows_i686_${test} COMMAND bash ${windows_tests_dir}/${test}_test.sh)
    set_tests_properties(windows_i686_${test} PROPERTIES
        ENVIRONMENT "${windows_i686_environment}" ${windows_i686_test_properties})
endforeach()

# What tools/wine32 leaves on the machine once its commands have ended, after the tests above
# (and as a user without root, who needs root's hold): no binfmt_misc entry of its own, and
# every other entry as it was.
add_test(NAME windows_i686_binfmt COMMAND bash ${windows_tests_dir}/binfmt_test.sh)
add_test(NAME windows_i686_binfmt_user COMMAND bash ${windows_tests_dir}/binfmt_test.sh user)
set_tests_properties(windows_i686_binfmt windows_i686_binfmt_user PROPERTIES
    ENVIRONMENT "WINE32=${wine32}" FIXTURES_REQUIRED windows_i686_runner
    DEPENDS windows_i686_prefix_removed RESOURCE_LOCK wine_prefix_i686 SKIP_RETURN_CODE 77
    TIMEOUT 300 LABELS windows-i686)
