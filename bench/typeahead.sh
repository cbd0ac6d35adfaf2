#!/usr/bin/env bash
# 300 characters typed ahead into the window at once: how long from the first key event until
# every run is on standard output and the window shows the last picture, that is, until the
# program is idle again. Prints the seconds xdotool took to type and the seconds to idle.
#
#   bench/typeahead.sh [BUILD_DIR]      (BUILD_DIR defaults to build/release)
set -euo pipefail

build=${1:-build/release}
orbits=$build/src/orbits
trace_program=$build/src/orbits-trace
for program in "$orbits" "$trace_program"; do
    [ -x "$program" ] || { echo "typeahead.sh: $program is missing; run make bench first" >&2; exit 1; }
done

source "$(dirname "$0")/../tools/xvfb.sh"
work=$(mktemp -d)
XVFB_PID=""
orbits_pid=""
cleanup() {
    [ -n "$orbits_pid" ] && kill "$orbits_pid" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"

"$trace_program" --keys 300 >"$work/expected.txt"
expected_size=$(stat -c %s "$work/expected.txt")
"$orbits" >"$work/trace.txt" &
orbits_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$orbits_pid" | head -n 1)
xdotool windowfocus --sync "$window"

typed=$(printf 'orbits%.0s' $(seq 50))  # 300 characters
start=$(date +%s.%N)
xdotool type --delay 0 "$typed"
typed_at=$(date +%s.%N)
# Idle: the whole trace is out (the tail comes at exit only, so count whole runs), and the
# process has used no CPU time for a tenth of a second.
cpu_time() { awk '{ print $14 + $15 }' "/proc/$orbits_pid/stat"; }
while :; do
    size=$(stat -c %s "$work/trace.txt")
    if [ $((expected_size - size)) -lt 128 ]; then
        before=$(cpu_time)
        sleep 0.1
        [ "$(cpu_time)" = "$before" ] && break
    fi
    sleep 0.01
done
idle_at=$(date +%s.%N)
awk -v s="$start" -v t="$typed_at" -v i="$idle_at" \
    'BEGIN { printf "300 keys typed ahead: typed in %.2f s, idle again %.2f s after the first key\n", t - s, i - s - 0.1 }'
