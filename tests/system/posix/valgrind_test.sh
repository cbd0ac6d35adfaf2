#!/usr/bin/env bash
# The window program and orbits-trace under valgrind's memcheck, built without sanitizers:
#  - the window program with its trace on a file: three keys, the window shows the third
#    picture and the file holds exactly the trace of orbits-trace;
#  - with its trace on /dev/full: the error box, dismissed, another key and its box, closed;
#  - orbits-trace with a picture, and on /dev/full.
# Every run must end with its own status and no memcheck error: no invalid access, no use of
# uninitialised memory, no memory definitely lost (the suppressions name only what the font
# libraries under the toolkit lose themselves).
source "$(dirname "$0")/../../support/x_display.sh"
: "${VALGRIND_ORBITS:?}" "${VALGRIND_ORBITS_TRACE:?}"

# 99 only ever means a memcheck error: the programs' own statuses are 0, 1 and 2.
memcheck=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full
    --errors-for-leak-kinds=definite --show-leak-kinds=definite
    --suppressions="$(dirname "$0")/valgrind.supp")

# expect_clean LOG STATUS ACTUAL: the run ended with STATUS and memcheck found nothing.
expect_clean() {
    local log=$1 expected=$2 actual=$3
    if [ "$actual" -ne "$expected" ] || ! grep -q "ERROR SUMMARY: 0 errors" "$log"; then
        cat "$log" >&2
        fail "status $actual (expected $expected), memcheck's log above"
    fi
}
# expect_window_exit LOG: the window program, closed, ends with status 0 and a clean log.
expect_window_exit() {
    # Valgrind's leak check at the end takes a while, longer on a busy machine.
    if ! wait_exit 60; then
        tail -n 5 "$1" >&2
        fail "orbits still runs 60 s after the close ($(box_count) error boxes open)"
    fi
    expect_clean "$1" 0 "$STATUS"
}

step "orbits-trace: 20 keys and the picture of the last run"
status=0
"${memcheck[@]}" --log-file="$WORK/trace.log" "$VALGRIND_ORBITS_TRACE" --keys 20 \
    --picture "$WORK/last.png" >"$WORK/trace20.txt" || status=$?
expect_clean "$WORK/trace.log" 0 "$status"
expect_trace "$WORK/trace20.txt" 20
"$ORBITS_TRACE" --keys 20 --picture "$WORK/expected20.png" >/dev/null
cmp "$WORK/expected20.png" "$WORK/last.png" || fail "not the picture of the 20th run"

step "orbits-trace on /dev/full: status 1"
status=0
"${memcheck[@]}" --log-file="$WORK/full.log" "$VALGRIND_ORBITS_TRACE" --keys 2 \
    >/dev/full 2>/dev/null || status=$?
expect_clean "$WORK/full.log" 1 "$status"

start_x 1280x1024x24 96

step "orbits, trace on a file: three keys"
trace="$WORK/trace.txt"
run_orbits "$trace" "${memcheck[@]}" --log-file="$WORK/orbits.log" "$VALGRIND_ORBITS"
keys a b c
expect_picture 3
close_window
expect_window_exit "$WORK/orbits.log"
expect_trace "$trace" 3

step "orbits, trace on /dev/full: the box twice, then closed"
run_orbits /dev/full "${memcheck[@]}" --log-file="$WORK/box.log" "$VALGRIND_ORBITS"
keys a
wait_box
dismiss_box
keys b
wait_box
dismiss_box
alive
close_window
expect_window_exit "$WORK/box.log"
echo "PASS"
