#!/usr/bin/env bash
# Builds the page, orbits.html, with emscripten from the checkout at SOURCE into BUILD (the
# set-up of the web tests; a build that is up to date costs a second or two).
#   build_page.sh SOURCE BUILD
set -euo pipefail
source=${1:?usage: build_page.sh SOURCE BUILD}
build=${2:?usage: build_page.sh SOURCE BUILD}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Configured once; the build itself configures again when a CMakeLists.txt changes. Warnings
# are errors here, as in every build of ours.
configure() {
    [ -f "$build/CMakeCache.txt" ] ||
        emcmake cmake -S "$source" -B "$build" -DORBITS_SYSTEM=web -DORBITS_WERROR=ON
}
if ! configure >"$log" 2>&1 || ! cmake --build "$build" -j 2 >>"$log" 2>&1; then
    cat "$log"
    echo "FAIL: the page does not build"
    exit 1
fi
ls -l "$build/orbits.html"
