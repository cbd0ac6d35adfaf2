#!/usr/bin/env bash
# One platform under src/system/platform configures as docs/building.md and the pages of each
# system say, and the build then runs on that platform: the Windows toolchain files and
# emscripten's emcmake for the two a cross compiler builds; the machine's own system (Linux)
# with no option at all, as its default; any other platform, as the in-memory one, named on
# the command line, with the toolkit of its name where there is one, the tests on. A system
# whose compilers this machine lacks is skipped (status 77), with what it needs.
#   backend_configures_test.sh SOURCE_DIR WORK_DIR BACKEND
set -euo pipefail
source_dir=${1:?usage: backend_configures_test.sh SOURCE_DIR WORK_DIR BACKEND}
work=${2:?}
backend=${3:?}

build=$work/$backend
rm -rf "$build"
mkdir -p "$work"
log=$work/$backend.log
[ -d "$source_dir/src/system/platform/$backend" ] || {
    echo "FAIL: src/system/platform has no folder $backend"
    exit 1
}
case $backend in
win32)
    command -v x86_64-w64-mingw32-g++-posix >/dev/null || {
        echo "SKIP: no mingw-w64 compiler for x86-64 (tools/install-deps windows installs it)"
        exit 77
    }
    configure=(cmake -S "$source_dir" -B "$build"
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/mingw-x86_64.cmake")
    ;;
browser)
    command -v emcmake >/dev/null || {
        echo "SKIP: no emscripten (tools/install-deps web installs it)"
        exit 77
    }
    configure=(emcmake cmake -S "$source_dir" -B "$build")
    ;;
"$(uname -s | tr '[:upper:]' '[:lower:]')") configure=(cmake -S "$source_dir" -B "$build") ;;
*)
    configure=(cmake -S "$source_dir" -B "$build" -DORBITS_PLATFORM="$backend")
    if [ -d "$source_dir/src/system/toolkit/$backend" ]; then
        configure+=(-DORBITS_TOOLKIT="$backend")
    fi
    ;;
esac
if ! "${configure[@]}" >"$log" 2>&1; then
    cat "$log"
    echo "FAIL: ${configure[*]}"
    exit 1
fi
grep -qx "ORBITS_PLATFORM:[A-Z]*=$backend" "$build/CMakeCache.txt" || {
    echo "FAIL: the build configured is not for $backend"
    exit 1
}
rm -rf "$build"
echo "PASS: $backend configures"
