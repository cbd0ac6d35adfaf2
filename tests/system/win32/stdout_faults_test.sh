#!/usr/bin/env bash
# Standard output fails under the window program in the ways a user meets, with the
# system's own error codes (under a window manager, as the error box tests):
#  - a pipe whose reader has gone: the box shows the system's code ("I/O error 233." under
#    Wine; Windows gives 232 or 109) and the program goes on; once a reader is back, the next
#    key runs the same map again, since the failed run did not move it on;
#  - the tail of the trace cannot be written as the window closes: said on standard error,
#    and the exit status is 1;
#  - standard output closed: every key shows "I/O error 105." and the program goes on; at the
#    end it says so again if a tail was left (0 with nothing said, or 1 with the message).
source "$(dirname "$0")/lib.sh"

start_windows 1280x1024x24 96
start_wm

step "a pipe without a reader: the box with the system's code"
mkfifo "$WORK/pipe"
(: <"$WORK/pipe") &  # opens the pipe, so that the program can start, and leaves at once
trace="$WORK/trace.txt"
launch_windows "$WORK/pipe"
keys a
wait_box
text=$(probe_value text box)
[[ $text =~ ^I/O\ error\ (109|232|233)\.$ ]] || fail "the box says '$text'"
dismiss_box
alive

step "a reader again: the next key runs the half-turn map again"
cat <"$WORK/pipe" >"$trace" &
reader=$!
BACKGROUND_PIDS+=("$reader")
keys b
sleep 0.5
[ "$(box_count)" -eq 0 ] || fail "an error box for a write that can succeed"
close_window
expect_exit 0
wait "$reader"
# The second key's start value is draw 2 of the random source, 134775814 / 2^32
# = 0.031379939522594213...; the half-turn map alternates it with itself plus one half.
# Had the map moved on, the doubling map would give 0.062759879045188426... first.
half_turn=$'  0 :  5.31379939522594E-0001\r\n  1 :  3.13799395225942E-0002\r\n  2 :  5.31379939522594E-0001\r\n'
content=$(<"$trace")
[[ "$content" == *"$half_turn"* ]] || fail "no half-turn run after the failed one"
[[ "$content" != *"6.27598790451884E-0002"* ]] || fail "the doubling map ran"

step "the tail cannot be written when the window closes: an error, not a success"
# One run is 87 lines of 31 bytes and an empty line, 2699 bytes: 21 full blocks of 128 bytes
# (2688) go out while it runs, the last 11 bytes only when the program ends.
cat <"$WORK/pipe" >"$trace" &
reader=$!
BACKGROUND_PIDS+=("$reader")
launch_windows "$WORK/pipe"
keys a
expect_picture 1
kill "$reader"
wait "$reader" 2>/dev/null || true
close_window
expect_exit 1
[[ $(tr -d '\r' <"$WORK/orbits.err") =~ ^orbits:\ I/O\ error\ (109|232|233)$ ]] ||
    fail "standard error says: $(cat "$WORK/orbits.err")"

step "standard output closed: I/O error 105, and the program goes on"
launch_windows closed
for key in a b; do
    keys "$key"
    wait_box
    expect_probe text "I/O error 105." box
    dismiss_box
    alive
done
# Wine hands a closed descriptor over as a handle that fails every write, not as no handle:
# the rest of a failed line then waits in the buffer, and fails again at the end.
close_window
wait_exit || fail "orbits still runs"
case "$STATUS" in
    0) [ ! -s "$WORK/orbits.err" ] || fail "status 0 but something said on standard error" ;;
    1) [ "$(tr -d '\r' <"$WORK/orbits.err")" = "orbits: I/O error 105" ] ||
        fail "standard error says: $(cat "$WORK/orbits.err")" ;;
    *) fail "orbits exited with $STATUS" ;;
esac
echo "PASS"
