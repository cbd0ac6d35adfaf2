#!/usr/bin/env bash
# Start-up of the window program next to xmessage, a small classic X program, under one Xvfb:
# the time to a mapped window and the resident memory once it is shown, as medians of RUNS
# starts each, taken in turn so that both see the same machine.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (BUILD_DIR defaults to build/release)
set -euo pipefail

build=${1:-build/release}
runs=${2:-20}
orbits=$build/src/orbits
probe=$build/bench/orbits-startup-probe
for program in "$orbits" "$probe"; do
    [ -x "$program" ] || { echo "startup.sh: $program is missing; run make bench first" >&2; exit 1; }
done
command -v xmessage >/dev/null || { echo "startup.sh: xmessage is missing (x11-utils)" >&2; exit 1; }

source "$(dirname "$0")/../tools/xvfb.sh"
work=$(mktemp -d)
XVFB_PID=""
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb "$work"

# xmessage warns about fonts on standard error on every start; keep that out of the report
# unless the probe fails.
for _ in $(seq "$runs"); do
    "$probe" "$orbits" >>"$work/orbits"
    "$probe" xmessage -geometry 862x606+198+171 orbits >>"$work/xmessage" 2>"$work/xmessage.err" ||
        { cat "$work/xmessage.err" >&2; exit 1; }
done

# median FILE COLUMN
median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
orbits_ms=$(median "$work/orbits" 1)
orbits_kb=$(median "$work/orbits" 2)
xmessage_ms=$(median "$work/xmessage" 1)
xmessage_kb=$(median "$work/xmessage" 2)
echo "start-up to a mapped window, median of $runs:"
printf '  orbits    %7.1f ms   %6d kB resident\n' "$orbits_ms" "$orbits_kb"
printf '  xmessage  %7.1f ms   %6d kB resident\n' "$xmessage_ms" "$xmessage_kb"
awk -v a="$orbits_ms" -v b="$xmessage_ms" -v c="$orbits_kb" -v d="$xmessage_kb" \
    'BEGIN { printf "  ratio     %7.2f      %6.2f\n", a / b, c / d }'
