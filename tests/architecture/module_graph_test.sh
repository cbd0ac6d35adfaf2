#!/usr/bin/env bash
# Checks every include under src/ against the module graph:
#   - a quoted include names a header of the file's own module or of a module it may use;
#   - an angle-bracket include is a standard C++ header, except in the modules that wrap a
#     library or a system: png may include <png.h>, and only a backend folder under
#     src/system/ may include system and toolkit headers (<unistd.h>, <FL/...>, <windows.h>);
#   - no backend includes the window module: the window hands a backend what it shows in the
#     backend's own pixel format, and the arrows point one way.
# A platform backend may implement the png module's interface with the system's own encoder
# (win32), and a toolkit may use the headers of the platform of the same name (the Win32
# window speaks the Win32 platform's wide text).
# Include paths enforce the first rule for modules a target does not link; this also catches
# what they cannot: headers in /usr/include, and includes between modules that a test or a
# wrong link line happens to make visible.
#   module_graph_test.sh ROOT     (ROOT holds src/)
set -euo pipefail
root=${1:?usage: module_graph_test.sh ROOT}
cd "$root/src"

# The modules each module may include from, its own first. A backend is
# system/platform/NAME or system/toolkit/NAME.
declare -A may_use=(
    [maps]="maps"
    [runtime]="runtime"
    [png]="png runtime"
    [drawing]="drawing maps runtime"
    [window]="window system runtime"
    [system]="system runtime"
    [backend]="BACKEND system png runtime"
    [app]="app drawing maps runtime png window system"
)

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
    case $folder in
        system/*) module=backend ;;
        *) module=$folder ;;
    esac
    if [ -z "${may_use[$module]:-}" ]; then
        fail "$file is in no known module (folder $folder)"
        continue
    fi
    allowed=" ${may_use[$module]/BACKEND/$folder} "
    if [[ $folder == system/toolkit/* && -d system/platform/${folder##*/} ]]; then
        allowed+="system/platform/${folder##*/} "
    fi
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
            [ "$module" = backend ] && continue
            [ "$module" = png ] && [ "$header" = png.h ] && continue
            fail "$file:$number ($folder) includes <$header>: system and toolkit headers belong in a backend under src/system/"
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) against the module graph"
    exit 1
fi
echo "module graph: every include under src/ is allowed"
