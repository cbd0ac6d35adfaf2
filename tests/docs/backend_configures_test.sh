#!/usr/bin/env bash
# One system that docs/systems.md offers configures as docs/building.md and the pages of each
# system say: the default for Linux, the in-memory platform and toolkit with the tests on, the
# Windows toolchain files, and emscripten's emcmake for the page; the build then runs on that
# system's platform. A system whose compilers this machine lacks is skipped (status 77), with
# what it needs.
#   backend_configures_test.sh SOURCE_DIR WORK_DIR BACKEND
set -euo pipefail
source_dir=${1:?usage: backend_configures_test.sh SOURCE_DIR WORK_DIR BACKEND}
work=${2:?}
backend=${3:?}

build=$work/$backend
rm -rf "$build"
mkdir -p "$work"
log=$work/$backend.log
case $backend in
linux) configure=(cmake -S "$source_dir" -B "$build") ;;
memory)
    configure=(cmake -S "$source_dir" -B "$build" -DORBITS_PLATFORM=memory
        -DORBITS_TOOLKIT=memory)
    ;;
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
*)
    echo "FAIL: docs/systems.md names a backend '$backend' this test does not know how to configure"
    exit 1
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
