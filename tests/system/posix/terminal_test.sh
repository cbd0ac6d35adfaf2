#!/usr/bin/env bash
# Started from a terminal, the program writes every line of the trace as it ends: after a
# key the whole run is on the terminal at once (on a file, the last bytes would wait in the
# buffer). The bytes are those of orbits-trace, CR LF included.
source "$(dirname "$0")/../../support/x_display.sh"
: "${PTY_RUN:?}"

start_x 1280x1024x24 96
trace="$WORK/terminal.txt"
run_orbits /dev/null "$PTY_RUN" "$trace" "$ORBITS"  # the runner says nothing itself

for count in 1 2; do
    step "key $count: its whole run is on the terminal"
    keys a
    expect_picture "$count"
    "$ORBITS_TRACE" --keys "$count" >"$WORK/expected.txt"
    wait_until 5 cmp -s "$WORK/expected.txt" "$trace"
    cmp "$WORK/expected.txt" "$trace" || fail "the terminal does not show the trace of $count keys"
done

step "close: status 0, nothing more"
close_window
expect_exit 0
expect_trace "$trace" 2
echo "PASS"
