#!/usr/bin/env bash
# Each module states its one kind of error once, in its chief header: a comment paragraph that
# starts "// Errors:". The check fails when a chief header lacks its paragraph or has two, and
# when any other header under src/ states one, which would be a second rule to drift apart.
# It first shows that it reports both faults, on a copy of src/ that has them.
#   chief_headers_test.sh ROOT     (ROOT holds src/)
set -euo pipefail
root=${1:?usage: chief_headers_test.sh ROOT}

chief_headers=(maps/orbit_maps.h runtime/runtime.h drawing/orbit_drawing.h png/png_file.h
    system/system.h window/window.h app/main_window.h)

# check SRC: one line per fault, none when the rule holds.
check() {
    local src=$1 header count
    for header in "${chief_headers[@]}"; do
        if [ ! -f "$src/$header" ]; then
            echo "FAIL: the chief header $header is missing"
            continue
        fi
        count=$(grep -c '^// Errors:' "$src/$header" || true)
        [ "$count" = 1 ] || echo "FAIL: $header states its module's errors $count times, not once"
    done
    while IFS= read -r header; do
        [[ " ${chief_headers[*]} " == *" $header "* ]] && continue
        echo "FAIL: $header states an error rule; only a module's chief header does"
    done < <(cd "$src" && grep -rl --include='*.h' '^// Errors:' . | sed 's|^\./||' | sort)
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$work/src"
sed -i '/^\/\/ Errors:/d' "$work/src/png/png_file.h"
printf '// Errors: a second rule.\n' >>"$work/src/drawing/real_text.h"
faults=$(check "$work/src")
expected="FAIL: png/png_file.h states its module's errors 0 times, not once
FAIL: drawing/real_text.h states an error rule; only a module's chief header does"
if [ "$faults" != "$expected" ]; then
    printf 'FAIL: the check does not report the faults it was shown:\n%s\n' "$faults"
    exit 1
fi

faults=$(check "$root/src")
if [ -n "$faults" ]; then
    echo "$faults"
    exit 1
fi
echo "PASS: ${#chief_headers[@]} chief headers, each with its error rule once"
