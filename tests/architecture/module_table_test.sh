#!/usr/bin/env bash
# The module graph, src/modules.txt, is refused where it cannot be a graph of layers, and the
# build where its links leave the graph: each copy of the tree below carries one fault, and the
# configure step (or the script the tests read the table with) must stop, saying what it is:
#   - in the table: an arrow back up, a cycle, a module named twice or not at all, a module
#     using itself, a module without its folder, NAME where no backend gives it a meaning;
#   - in the build: a library linking a module its line does not reach (a module's own, and a
#     backend's), and an arrow of the table that no library links.
#   module_table_test.sh ROOT WORK
set -euo pipefail
root=${1:?usage: module_table_test.sh ROOT WORK}
work=${2:?}
rm -rf "$work"
mkdir -p "$work"

failures=0
# copy NAME: a fresh copy of what a configure step reads, in $work/NAME.
copy() {
    mkdir -p "$work/$1"
    cp -r "$root/CMakeLists.txt" "$root/cmake" "$root/src" "$root/packaging" "$work/$1/"
}
# table_line NAME MODULE LINE: the copy's table with MODULE's line replaced by LINE.
table_line() {
    sed -i "s|^$2 .*\$|$3|; s|^$2\$|$3|" "$work/$1/src/modules.txt"
    grep -qx "$3" "$work/$1/src/modules.txt" || { echo "FAIL: $1: the table took no '$3'"; exit 1; }
}
# expect_refusal NAME SENTENCE COMMAND...: COMMAND fails, saying SENTENCE.
expect_refusal() {
    local name=$1 sentence=$2
    shift 2
    if "$@" >"$work/$name.log" 2>&1; then
        echo "FAIL: $name: passed"
        failures=$((failures + 1))
    elif ! tr -s ' \n' ' ' <"$work/$name.log" | grep -qF "$sentence"; then
        cat "$work/$name.log"
        echo "FAIL: $name: failed without saying: $sentence"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}
read_table() { cmake -DTABLE="$work/$1/src/modules.txt" -P "$work/$1/cmake/module_graph.cmake"; }
configure() {
    cmake -S "$work/$1" -B "$work/$1/build" -DORBITS_TESTS=OFF -DORBITS_BENCH=OFF \
        -DORBITS_PNG=OFF -DORBITS_WINDOW=OFF
}

# The table as it is reads, with app seeing everything below it.
copy good
graph=$(read_table good)
grep -qx 'app|drawing png window system|drawing maps runtime png window system' <<<"$graph" ||
    { echo "$graph"; echo "FAIL: the table does not read as app -> drawing, png, window, system"; exit 1; }

copy upward
table_line upward runtime 'runtime window'
expect_refusal upward "runtime uses window, which is below it" read_table upward

copy cycle
table_line cycle png 'png runtime app'
expect_refusal cycle "png uses app, which is below it" read_table cycle

copy unknown
table_line unknown drawing 'drawing maps runtime paint'
expect_refusal unknown "drawing uses paint, which is no module of the table" read_table unknown

copy twice
echo 'png runtime' >>"$work/twice/src/modules.txt"
expect_refusal twice "the module png has two lines" read_table twice

copy itself
table_line itself maps 'maps maps'
expect_refusal itself "maps uses itself" read_table itself

copy no_folder
table_line no_folder window 'window system runtime gui'
sed -i 's|^maps$|maps\ngui|' "$work/no_folder/src/modules.txt"
expect_refusal no_folder "the module gui has no folder" read_table no_folder

copy unbound_name
table_line unbound_name window 'window system runtime system/platform/NAME'
expect_refusal unbound_name "window uses system/platform/NAME, but its own folder names no backend" \
    read_table unbound_name

# The build: a link by hand past the table, from a module and from a backend.
copy module_link
echo 'target_link_libraries(orbits_drawing PUBLIC orbits_window)' >>"$work/module_link/src/CMakeLists.txt"
expect_refusal module_link \
    "The library orbits_drawing (src/drawing) links orbits_window (src/window), which src/modules.txt does not let drawing use" \
    configure module_link

copy backend_link
echo 'target_link_libraries(orbits_platform_linux PRIVATE orbits_png)' \
    >>"$work/backend_link/src/system/platform/linux/CMakeLists.txt"
expect_refusal backend_link \
    "The library orbits_platform_linux (src/system/platform/linux) links orbits_png (src/png), which src/modules.txt does not let system/platform/NAME use" \
    configure backend_link

# ... and an arrow of the table that the build does not have.
copy unlinked_arrow
table_line unlinked_arrow app 'app drawing png window system maps'
expect_refusal unlinked_arrow "src/modules.txt says that app uses maps, but no library of app links it" \
    configure unlinked_arrow

rm -rf "$work"
[ "$failures" -eq 0 ] || exit 1
echo "the table and the build's links are refused wherever they leave a graph of layers"
