#!/usr/bin/env bash
# The backends are chosen at configure time, and a wrong or missing choice stops the configure
# step with a sentence that names it, rather than a build that fails to link:
#   - a platform or a toolkit with no folder;
#   - a toolkit on a platform it does not run on;
#   - a program that links the shared code and names no backend (a copy of the tree where
#     orbits-trace forgets orbits_use_backends);
#   - two backends that each claim to be the default for the compiler (a copy of the tree
#     where the in-memory platform claims every compiler no other platform does, as Linux's).
# The folders the sentences name are those under src/system, as they are.
#   backend_choice_test.sh ROOT WORK
set -euo pipefail
root=${1:?usage: backend_choice_test.sh ROOT WORK}
work=${2:?}
rm -rf "$work"
mkdir -p "$work"

failures=0
# expect_refusal NAME SENTENCE SOURCE CMAKE-ARGUMENTS...
expect_refusal() {
    local name=$1 sentence=$2 source=$3
    shift 3
    if cmake -S "$source" -B "$work/$name" -DORBITS_TESTS=OFF -DORBITS_BENCH=OFF \
        -DORBITS_PNG=OFF "$@" >"$work/$name.log" 2>&1; then
        echo "FAIL: $name: the configure step passed"
        failures=$((failures + 1))
    elif ! tr -s ' \n' ' ' <"$work/$name.log" | grep -qF "$sentence"; then
        cat "$work/$name.log"
        echo "FAIL: $name: the configure step failed without saying: $sentence"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

# folders KIND: the backends of KIND as the configure step names them, in CMake's order.
folders() {
    find "$root/src/system/$1" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort |
        paste -sd, - | sed 's/,/, /g'
}
platforms=$(folders platform)
toolkits=$(folders toolkit)
[ -n "$platforms" ] && [ -n "$toolkits" ] || {
    echo "FAIL: no backend folders under $root/src/system"
    exit 1
}

expect_refusal no_platform_folder \
    "ORBITS_PLATFORM is 'beos', which names no platform backend: src/system/platform holds $platforms" \
    "$root" -DORBITS_PLATFORM=beos
expect_refusal no_toolkit_folder \
    "ORBITS_TOOLKIT is 'motif', which names no window backend: src/system/toolkit holds $toolkits" \
    "$root" -DORBITS_TOOLKIT=motif
expect_refusal toolkit_on_another_platform \
    "The window backend 'win32' runs on win32, not on the platform 'linux'" \
    "$root" -DORBITS_TOOLKIT=win32

# A copy whose orbits-trace names no platform.
copy=$work/tree
mkdir -p "$copy"
cp -r "$root/CMakeLists.txt" "$root/cmake" "$root/src" "$root/packaging" "$copy/"
sed -i '/orbits_use_backends(orbits-trace /d' "$copy/src/CMakeLists.txt"
if grep -q 'orbits_use_backends(orbits-trace ' "$copy/src/CMakeLists.txt"; then
    echo "FAIL: the copy still names orbits-trace's backends"
    exit 1
fi
expect_refusal program_without_backend \
    "The program orbits-trace links the shared code but names no platform backend" \
    "$copy" -DORBITS_WINDOW=OFF

# A copy (with orbits-trace's backends again) where a second platform claims what Linux does.
cp "$root/src/CMakeLists.txt" "$copy/src/CMakeLists.txt"
grep -qx 'set(default FALLBACK)' "$copy/src/system/platform/linux/default.cmake" || {
    echo "FAIL: the Linux platform no longer takes the compilers no other platform claims"
    exit 1
}
echo 'set(default FALLBACK)' >"$copy/src/system/platform/memory/default.cmake"
expect_refusal two_default_platforms \
    "The platforms linux and memory each claim to be the default for this compiler" \
    "$copy" -DORBITS_WINDOW=OFF

rm -rf "$work"
[ "$failures" -eq 0 ] || exit 1
echo "every wrong choice of backend stops the configure step, saying what is wrong"
