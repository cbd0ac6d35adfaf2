#!/usr/bin/env bash
# Checks every include under src/ against the module graph, src/modules.txt:
#   - a quoted include names a header of the file's own folder or of a module its module may
#     use (its line of the table, and what those use in turn);
#   - an angle-bracket include is a standard C++ header, except where a library or a system is
#     wrapped: a backend folder under src/system/ may include system and toolkit headers
#     (<unistd.h>, <FL/...>, <windows.h>), and the png module's encoders each the headers of
#     theirs, in the encoder's own file only: libpng's <png.h> in png_file.cpp, the Windows
#     Imaging Component's in wic_png.cpp.
# The table's own rules (no arrow back up, so no cycle) are the configure step's, which reads
# it the same way (cmake/module_graph.cmake).
# Include paths enforce the first rule for modules a target does not link; this also catches
# what they cannot: headers in /usr/include, and includes between modules that a test or a
# wrong link line happens to make visible.
#   module_graph_test.sh ROOT     (ROOT holds src/ and cmake/)
set -euo pipefail
root=${1:?usage: module_graph_test.sh ROOT}
root=$(cd "$root" && pwd)
cd "$root/src"

# What each module may include from besides its own folder, as the configure step reads the
# table: "MODULE|USES|SEES" a line. NAME in a module stands for a backend's folder name.
declare -A sees=()
modules=()
graph=$(cmake -DTABLE="$root/src/modules.txt" -P "$root/cmake/module_graph.cmake")
while IFS='|' read -r module _ seen; do
    modules+=("$module")
    sees[$module]=$seen
done <<<"$graph"

# The system headers each encoder of the png module wraps, its file the only one that may
# include them.
declare -A encoder_headers=(
    [png/png_file.cpp]="png.h"
    [png/wic_png.cpp]="objbase.h wincodec.h windows.h"
)

# module_of FOLDER: "MODULE NAME", NAME the backend's name where the module's has one.
module_of() {
    local module
    for module in "${modules[@]}"; do
        if [ "$1" = "$module" ]; then
            echo "$module -"
            return
        elif [[ $module == */NAME && ${1%/*} == "${module%/NAME}" && $1 != */*/*/* ]]; then
            echo "$module ${1##*/}"
            return
        fi
    done
}

# Which module a header belongs to: the folder it is in. version.h is generated for app.
declare -A owner=([version.h]=app)
while IFS= read -r header; do
    name=${header##*/}
    folder=${header%/*}
    if [ -n "${owner[$name]:-}" ] && [ "${owner[$name]}" != "$folder" ]; then
        echo "FAIL: two headers named $name ($folder and ${owner[$name]}): includes name files alone"
        exit 1
    fi
    owner[$name]=$folder
done < <(find . -name '*.h' -printf '%P\n' | sort)

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

while IFS= read -r file; do
    folder=${file%/*}
    read -r module name <<<"$(module_of "$folder")" || true
    if [ -z "$module" ]; then
        fail "$file is in no module of src/modules.txt (folder $folder)"
        continue
    fi
    allowed=" $folder ${sees[$module]//NAME/$name} "
    while IFS= read -r line; do
        number=${line%%:*}
        include=${line#*:}
        if [[ $include =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            header=${BASH_REMATCH[1]}
            if [[ $header == */* ]]; then
                fail "$file:$number includes \"$header\" by a path: name the header alone"
                continue
            fi
            from=${owner[$header]:-}
            if [ -z "$from" ]; then
                fail "$file:$number includes \"$header\", which no module has"
            elif [[ $allowed != *" $from "* ]]; then
                fail "$file:$number ($folder) includes \"$header\" of $from, which it may not use"
            fi
        elif [[ $include =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            # Standard C++ headers have no extension and no folder.
            [[ $header != */* && $header != *.* ]] && continue
            [[ $module == */NAME ]] && continue
            [[ " ${encoder_headers[$file]:-} " == *" $header "* ]] && continue
            fail "$file:$number ($folder) includes <$header>: system and toolkit headers belong in a backend under src/system/, a wrapped library's in its encoder's file"
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) against the module graph"
    exit 1
fi
echo "module graph: every include under src/ is allowed"
