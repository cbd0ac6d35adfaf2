#!/usr/bin/env bash
# orbits-trace next to baselines measured in the same run, as medians of RUNS runs each,
# taken in turn so that both see the same machine:
#  - the trace of 100,000 keys (270 MB) through a pipe into cat, next to cat moving the same
#    bytes from a file through a pipe into cat (target: at most 1.25 times as long: the trace is
#    made on two threads while a third writes it, so the pipe is the limit);
#  - 1,000 keys on a 16384 x 4096 image with the picture saved, next to a single key on the
#    same image (target: at most 2 times as long): only the picture that is saved may cost.
#
#   bench/trace.sh [BUILD_DIR] [RUNS]      (BUILD_DIR defaults to build/release, RUNS to 3)
#
# The machine's other work changes both sides of a ratio; run it when `uptime` shows little
# load. `taskset -c 0 bench/trace.sh` gives the figures on one core.
set -euo pipefail

build=${1:-build/release}
runs=${2:-3}
trace_program=$build/src/orbits-trace
[ -x "$trace_program" ] || { echo "trace.sh: $trace_program is missing; run make bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# seconds COMMAND: the wall-clock seconds the shell command takes, to the millisecond.
seconds() {
    local start end
    start=$(date +%s%N)
    bash -c "$1"
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000))" | awk '{ printf "%.3f\n", $1 / 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare NAME BASELINE_NAME TARGET COMMAND BASELINE_COMMAND
compare() {
    local name=$1 baseline_name=$2 target=$3 command=$4 baseline=$5 run
    : >"$work/a"
    : >"$work/b"
    for run in $(seq "$runs"); do
        seconds "$command" >>"$work/a"
        seconds "$baseline" >>"$work/b"
    done
    local a b
    a=$(median <"$work/a")
    b=$(median <"$work/b")
    printf '  %-58s %8.3f s\n' "$name" "$a"
    printf '  %-58s %8.3f s\n' "$baseline_name" "$b"
    awk -v a="$a" -v b="$b" -v t="$target" \
        'BEGIN { printf "  %-58s %8.2f   (target: at most %s)\n", "ratio", a / b, t }'
}

"$trace_program" --keys 100000 >"$work/trace.txt"
echo "orbits-trace, median of $runs runs ($(stat -c %s "$work/trace.txt") bytes of trace):"
compare "orbits-trace --keys 100000 | cat >/dev/null" "cat trace.txt | cat >/dev/null" 1.25 \
    "'$trace_program' --keys 100000 | cat >/dev/null" "cat '$work/trace.txt' | cat >/dev/null"
rm -f "$work/trace.txt"

echo "orbits-trace --size 16384x4096 --picture f.png >/dev/null, median of $runs runs:"
compare "--keys 1000" "--keys 1" 2 \
    "'$trace_program' --keys 1000 --size 16384x4096 --picture '$work/f.png' >/dev/null" \
    "'$trace_program' --keys 1 --size 16384x4096 --picture '$work/f.png' >/dev/null"
