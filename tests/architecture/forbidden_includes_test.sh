#!/usr/bin/env bash
# The module graph check must fail on each kind of forbidden include: a copy of src/ gets one
# of each, and the check has to name every one of them.
#   forbidden_includes_test.sh ROOT
set -euo pipefail
root=${1:?usage: forbidden_includes_test.sh ROOT}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$root/cmake" "$work/"

add_include() {  # FILE LINE: puts LINE after the first include of FILE
    sed -i "0,/^#include/s||$2\n&|" "$work/src/$1"
}
add_include maps/orbit_maps.cpp '#include "key_cycle.h"'          # upward
add_include drawing/orbit_run.cpp '#include "window.h"'           # sideways
add_include runtime/canvas.cpp '#include <FL/Fl.H>'               # toolkit outside its backend
add_include app/key_cycle.cpp '#include <unistd.h>'               # system header outside a backend
add_include window/window_rules.cpp '#include "descriptor_device.h"'  # a backend's header
add_include system/system.h '#include "window.h"'                   # the system below the window
add_include system/toolkit/memory/memory_window.cpp '#include "frame.h"'  # a backend up to the window
add_include system/toolkit/fltk/fltk_window.cpp '#include "wide_text.h"'  # another system's platform
add_include system/platform/linux/process.cpp '#include "fltk_rules.h"'   # a platform on a toolkit
add_include system/platform/memory/memory_platform.cpp '#include "png_file.h"'  # a backend on png
add_include png/png_unavailable.cpp '#include "system_words.h"'     # png on a platform's words
add_include png/icon_file.cpp '#include <png.h>'                    # libpng outside its encoder
add_include png/png_file.cpp '#include <windows.h>'                 # another encoder's system

if output=$(bash "$here/module_graph_test.sh" "$work"); then
    echo "$output"
    echo "FAIL: the check passed a tree with forbidden includes"
    exit 1
fi
echo "$output"
for expected in 'maps/orbit_maps.cpp:.*"key_cycle.h" of app' \
    'drawing/orbit_run.cpp:.*"window.h" of window' \
    'runtime/canvas.cpp:.*<FL/Fl.H>' \
    'app/key_cycle.cpp:.*<unistd.h>' \
    'window/window_rules.cpp:.*"descriptor_device.h" of system/platform/linux' \
    'system/system.h:.*"window.h" of window' \
    'system/toolkit/memory/memory_window.cpp:.*"frame.h" of window' \
    'system/toolkit/fltk/fltk_window.cpp:.*"wide_text.h" of system/platform/win32' \
    'system/platform/linux/process.cpp:.*"fltk_rules.h" of system/toolkit/fltk' \
    'system/platform/memory/memory_platform.cpp:.*"png_file.h" of png' \
    'png/png_unavailable.cpp:.*"system_words.h" of system/platform/win32' \
    'png/icon_file.cpp:.*<png.h>' \
    'png/png_file.cpp:.*<windows.h>' \
    '^13 include'; do
    grep -q "$expected" <<<"$output" || { echo "FAIL: not reported: $expected"; exit 1; }
done
echo "every forbidden include was reported"
