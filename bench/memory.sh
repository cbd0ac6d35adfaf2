#!/usr/bin/env bash
# Resident memory of orbits-trace after 10 keys and after 10,000: a key must not leave
# anything behind, so both peak at the same size.
#
#   bench/memory.sh [BUILD_DIR]      (BUILD_DIR defaults to build/release)
set -euo pipefail

trace_program=${1:-build/release}/src/orbits-trace
[ -x "$trace_program" ] || { echo "memory.sh: $trace_program is missing; run make bench first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "memory.sh: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }

report=$(mktemp)
trap 'rm -f "$report"' EXIT
for keys in 10 10000; do
    /usr/bin/time -f "%M" -o "$report" "$trace_program" --keys "$keys" >/dev/null
    printf '%6d keys: %6d kB maximum resident\n' "$keys" "$(cat "$report")"
done
