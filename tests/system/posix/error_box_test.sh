#!/usr/bin/env bash
# A failed write of the trace shows the error box and the program goes on:
#  - on /dev/full the first line fails: the box, captioned "orbits" and owned by no window,
#    comes up over a white picture (the failing point is not drawn); the main window takes
#    no keys while it is open, and again after it is dismissed;
#  - with standard output closed, every key shows the box and the program goes on;
#  - on a file that may grow to 1024 bytes only, the first run fails in the middle; once the
#    file may grow again, the next key runs the half-turn map again (the map did not move
#    on), and what reached the file before the failure is the exact start of the trace;
#  - on a file that takes every full block but not the tail written at the end, closing the
#    window says so on standard error and the status is not 0;
#  - on a pipe whose reader has gone, the box comes up and the program goes on; SIGINT (Ctrl+C
#    in the terminal) still ends it at once.
source "$(dirname "$0")/../../support/x_display.sh"

start_x 1280x1024x24 96

step "/dev/full: the box over a white picture"
launch_orbits /dev/full
keys a
wait_box
alive
[ "$("$X_TOOL" plain "$WID" "$BOX")" = "255 255 255" ] || fail "the picture is not all white"
xprop -id "$BOX" WM_TRANSIENT_FOR | grep -q "not found" || fail "the box has an owner window"

step "/dev/full: keys for the main window while the box is open are dropped"
xdotool windowfocus --sync "$WID"
keys b c
sleep 0.5
[ "$(box_count)" -eq 1 ] || fail "$(box_count) error boxes"
xdotool windowfocus --sync "$BOX"
dismiss_box
alive

step "/dev/full: the main window takes keys again at once"
keys d
wait_box
dismiss_box
close_window
expect_exit 0

step "a file limited to 1024 bytes: the first run fails"
trace="$WORK/trace.txt"
launch_orbits "$trace" 1024
keys a
wait_box
"$ORBITS_TRACE" --keys 1 >"$WORK/one.txt"
head -c 1024 "$WORK/one.txt" | cmp - "$trace" || fail "the file is not the first 1024 bytes of the trace"

step "the file may grow again: the next key runs the half-turn map again"
prlimit --pid "$ORBITS_PID" --fsize=unlimited
dismiss_box
keys b
sleep 0.5
[ "$(box_count)" -eq 0 ] || fail "an error box for a write that can succeed"
close_window
expect_exit 0
# The second key's start value is draw 2 of the random source, 134775814 / 2^32
# = 0.031379939522594213...; the half-turn map alternates it with itself plus one half.
# Had the map moved on, the doubling map would give 0.062759879045188426... first.
half_turn=$'  0 :  5.31379939522594E-0001\r\n  1 :  3.13799395225942E-0002\r\n  2 :  5.31379939522594E-0001\r\n'
content=$(<"$trace")
[[ "$content" == *"$half_turn"* ]] || fail "no half-turn run after the failed one"
[[ "$content" != *"6.27598790451884E-0002"* ]] || fail "the doubling map ran"

step "the tail cannot be written at the end: an error, not a success"
# One run is 87 lines of 31 bytes and an empty line, 2699 bytes: 21 full blocks of 128 bytes
# (2688) go out while it runs, the last 11 bytes only when the program ends.
launch_orbits "$trace" 2688
keys a
expect_picture 1
close_window
expect_exit 1
grep -q "^orbits: " "$WORK/orbits.err" || fail "nothing said on standard error"
head -c 2688 "$WORK/one.txt" | cmp - "$trace" || fail "not the first 2688 bytes"

step "standard output closed: the box, and the display connection is not taken for it"
run_orbits closed "$ORBITS"
keys a
wait_box
dismiss_box
keys b
wait_box
dismiss_box
alive
# Every failure was shown as it happened, and nothing is left over to write at the end.
close_window
expect_exit 0

step "a pipe without a reader: the box, not the end of the program"
mkfifo "$WORK/pipe"
(: <"$WORK/pipe") &  # opens the pipe, so that the program can start, and leaves at once
launch_orbits "$WORK/pipe"
keys a
wait_box
alive
dismiss_box
alive

step "SIGINT ends it at once, even with the box open"
keys b
wait_box
kill -INT "$ORBITS_PID"
expect_exit $((128 + 2))
echo "PASS"
