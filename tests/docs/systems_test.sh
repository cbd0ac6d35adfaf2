#!/usr/bin/env bash
# docs/systems.md against the folders it describes: its table of the systems has a column for
# each platform under src/system/platform and no other, its row of toolkits names each toolkit
# under src/system/toolkit, and it names every window driver under tests/system, and no driver
# that is not there.
#   systems_test.sh ROOT
set -euo pipefail
root=${1:?usage: systems_test.sh ROOT}
page=$root/docs/systems.md

failures=0
# same WHAT DOCUMENTED FOUND: the two lists, one name a line, hold the same names.
same() {
    local what=$1 documented found
    documented=$(LC_ALL=C sort -u <<<"$2")
    found=$(LC_ALL=C sort -u <<<"$3")
    if [ "$documented" != "$found" ]; then
        echo "FAIL: docs/systems.md names the $what"
        echo "$documented" | sed 's/^/    /'
        echo "  where the folders hold"
        echo "$found" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok: the $what:" $found
    fi
}
folders() {
    find "$root/$1" -mindepth 1 -maxdepth 1 -type d -printf '%f\n'
}

header=$(grep -m1 '^| | `' "$page" || true)
same "platforms in its table's header" "$(grep -o '`[a-z0-9_]*`' <<<"$header" | tr -d '`')" \
    "$(folders src/system/platform)"
toolkit_row=$(grep -m1 '^| the toolkit |' "$page" || true)
# Each toolkit in the column of each platform it runs on, as `NAME`: what it is.
same "toolkits in its table's row of toolkits" \
    "$(grep -o '`[a-z0-9_]*`:' <<<"$toolkit_row" | tr -d '`:')" "$(folders src/system/toolkit)"
same "window drivers" "$(grep -o 'tests/system/[a-z0-9_]*/[a-z0-9_]*_driver\.py' "$page")" \
    "$(cd "$root" && find tests/system -mindepth 2 -maxdepth 2 -name '*_driver.py')"

[ "$failures" -eq 0 ] || exit 1
echo "docs/systems.md names the backends and drivers the folders hold"
