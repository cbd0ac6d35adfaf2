# Linux builds everything: both programs, the tests, the benchmarks and the Debian package,
# with the options as the command line sets them, and the hardening Debian expects of what it
# packages.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/hardening.cmake)
