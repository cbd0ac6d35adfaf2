#!/usr/bin/env bash
# The display goes away under the window (the X server ends, as when the session closes):
# the program ends with a one-line message and status 1, and the tail of the trace that was
# still in the buffer is written, not lost.
source "$(dirname "$0")/../../support/x_display.sh"

start_x 1280x1024x24 96
xvfb_pid=${BACKGROUND_PIDS[0]}
trace="$WORK/trace.txt"
launch_orbits "$trace"

step "one key: on a file the last 11 bytes of its 2699 wait in the buffer"
keys a
expect_picture 1
[ "$(wc -c <"$trace")" -eq 2688 ] || fail "$(wc -c <"$trace") bytes written, expected 2688"

step "the X server ends"
kill "$xvfb_pid"
expect_exit 1
grep -qx "orbits: X I/O error" "$WORK/orbits.err" || fail "no message about the display"
expect_trace "$trace" 1
echo "PASS"
