#!/usr/bin/env bash
# Started where there is no X display, the program says so on one line and fails; it does
# not hang and writes nothing to standard output.
set -euo pipefail
: "${ORBITS:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {
    local expected=$1 status=0
    shift
    timeout 20 "$@" "$ORBITS" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || { echo "FAIL: status $status, expected 1" >&2; exit 1; }
    [ ! -s "$work/out" ] || { echo "FAIL: wrote to standard output" >&2; exit 1; }
    [ "$(cat "$work/err")" = "$expected" ] ||
        { echo "FAIL: said '$(cat "$work/err")', expected '$expected'" >&2; exit 1; }
}

check "orbits: cannot open the X display (DISPLAY is not set)" env -u DISPLAY
# A display number no server listens on.
check "orbits: cannot open the X display ':4095'" env DISPLAY=:4095
echo "PASS"
