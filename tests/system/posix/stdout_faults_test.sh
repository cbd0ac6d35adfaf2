#!/usr/bin/env bash
# Standard output fails under the window program in the ways a user meets, and each time the
# error box comes up and the program goes on:
#  - `orbits | head -c 10`: head takes ten bytes and leaves; the program is not killed by
#    SIGPIPE, and head printed exactly the first ten bytes of the trace;
#  - started with standard output closed: descriptor 1 is held by /dev/null, read-only, so
#    neither the X connection nor a font file can be opened in its place and receive the
#    trace, and every key reports the failed write;
#  - a terminal that has gone away (its other side closed, so every write fails with EIO);
#  - a pipe whose reader has gone: not SIGPIPE, the box; and SIGINT (Ctrl+C in the terminal)
#    still ends the program at once, even with the box open.
source "$(dirname "$0")/../../support/x_display.sh"
: "${PTY_RUN:?}"

start_x 1280x1024x24 96

# failing_key KEY: the key brings up the box, the program lives on, and the box goes.
failing_key() {
    keys "$1"
    wait_box
    alive
    dismiss_box
    alive
}
# expect_tail_status: closing the window ends the program. A tail still in the buffer that
# cannot be written is an error with its message; with nothing left over the status is 0.
expect_tail_status() {
    local message=$1
    close_window
    wait_exit || fail "orbits still runs"
    case "$STATUS" in
        0) [ ! -s "$WORK/orbits.err" ] || fail "status 0 but something said on standard error" ;;
        1) [ "$(cat "$WORK/orbits.err")" = "orbits: $message" ] || fail "not the message '$message'" ;;
        *) fail "orbits exited with $STATUS" ;;
    esac
}

step "orbits | head -c 10: head gets the first ten bytes and leaves"
mkfifo "$WORK/pipe"
head -c 10 <"$WORK/pipe" >"$WORK/head.txt" &
head_pid=$!
BACKGROUND_PIDS+=("$head_pid")
launch_orbits "$WORK/pipe"
keys a
wait "$head_pid" || fail "head failed"
"$ORBITS_TRACE" --keys 1 >"$WORK/one.txt"
head -c 10 "$WORK/one.txt" | cmp - "$WORK/head.txt" ||
    fail "head did not get the first ten bytes of the trace"
# Whether the first run outran head is up to the scheduler: it either finished (its picture
# shows) or failed later in the run (the box is up).
"$ORBITS_TRACE" --keys 1 --picture "$WORK/one.png" >/dev/null
first_run_settled() {
    alive
    [ "$(box_count)" -gt 0 ] || "$X_TOOL" expect "$WID" "$WORK/one.png" 0 2>/dev/null
}
wait_until 10 first_run_settled || fail "the first run neither finished nor showed the box"
[ "$(box_count)" -eq 0 ] || dismiss_box
alive

step "orbits | head -c 10: with head gone, every key shows the box and the program goes on"
failing_key b
failing_key c
expect_tail_status "I/O error 1032"

step "standard output closed: descriptor 1 is /dev/null, read-only, before and after keys"
run_orbits closed "$ORBITS"
expect_null_stdout() {
    [ "$(readlink "/proc/$ORBITS_PID/fd/1")" = /dev/null ] ||
        fail "descriptor 1 is $(readlink "/proc/$ORBITS_PID/fd/1"), not /dev/null"
    # The low two bits of the octal flags are the access mode; 0 is read-only.
    local flags
    flags=$(awk '/^flags:/ { print $2 }' "/proc/$ORBITS_PID/fdinfo/1")
    [ $((8#$flags & 3)) -eq 0 ] || fail "descriptor 1 is open for writing (flags $flags)"
}
expect_null_stdout
failing_key a
failing_key b
expect_null_stdout
# Nothing is ever buffered for a descriptor that is not open for output: nothing is lost at
# the end that the boxes did not already report.
close_window
expect_exit 0

step "a terminal that has gone away: every key shows the box, the program goes on"
run_orbits /dev/null "$PTY_RUN" --hang-up "$ORBITS"
failing_key a
failing_key b
# Each failing write on a terminal is a whole line, and the line is dropped with it, so
# nothing is left over for the end.
close_window
expect_exit 0
[ ! -s "$WORK/orbits.err" ] || fail "something said on standard error"

step "a pipe without a reader: the box, not the end of the program"
mkfifo "$WORK/reader-gone"
(: <"$WORK/reader-gone") &  # opens the pipe, so that the program can start, and leaves at once
launch_orbits "$WORK/reader-gone"
failing_key a

step "SIGINT ends it at once, even with the box open"
keys b
wait_box
kill -INT "$ORBITS_PID"
expect_exit $((128 + 2))
echo "PASS"
