# Shared by the bash tests of the windows that show on X, the X11 window's and the Windows
# window's under Wine (sourced): a virtual X server of the test's own, the program under test
# with its standard output where the test wants it, real key events, and checks against
# orbits-trace, which runs the same key cycle without a display. x_display.py does the same
# for the window scenario's drivers.
#
# Needs ORBITS, ORBITS_TRACE and X_TOOL (the programs' paths) in the environment.

set -euo pipefail
: "${ORBITS:?}" "${ORBITS_TRACE:?}" "${X_TOOL:?}"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

WORK=$(mktemp -d)
BACKGROUND_PIDS=()
ORBITS_PID=
WID=

cleanup() {
    local pid
    for pid in "${BACKGROUND_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$WORK/orbits.err" ]; then
        echo "--- standard error of orbits:" >&2
        cat "$WORK/orbits.err" >&2
    fi
    exit 1
}

step() { echo "--- $*"; }

# start_x SCREEN DPI: an X server on a display number of its own choosing (so that tests can
# run side by side), ready when this returns.
start_x() {
    local started=0
    start_xvfb "$WORK" "$1" "$2" || started=$?
    BACKGROUND_PIDS+=("$XVFB_PID")
    [ "$started" -eq 0 ] || fail "Xvfb did not start"
}

# start_wm: the small window manager of tools/xvfb.sh on the test's X server.
start_wm() {
    local started=0
    start_window_manager "$WORK" || started=$?
    BACKGROUND_PIDS+=("$WM_PID")
    [ "$started" -eq 0 ] || fail "the window manager did not start"
}

# run_orbits STDOUT COMMAND...: starts COMMAND, which runs the program, as from a terminal,
# with its standard output on the path STDOUT (a file, a FIFO, a device) or closed when
# STDOUT is "closed"; waits for the window and gives it the keyboard. Sets ORBITS_PID and WID.
run_orbits() {
    local stdout=$1
    shift
    # As from a terminal: a shell script starts background commands with SIGINT ignored.
    if [ "$stdout" = closed ]; then
        env --default-signal=INT,HUP "$@" >&- 2>"$WORK/orbits.err" &
    else
        env --default-signal=INT,HUP "$@" >"$stdout" 2>"$WORK/orbits.err" &
    fi
    ORBITS_PID=$!
    BACKGROUND_PIDS+=("$ORBITS_PID")
    WID=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) ||
        fail "no window captioned Form1"
    xdotool windowfocus --sync "$WID"
}

# launch_orbits STDOUT [FILE_SIZE_LIMIT]: the program with its standard output on STDOUT and
# its files limited to that many bytes (a soft limit, which the test may raise later).
launch_orbits() {
    run_orbits "$1" prlimit --fsize="${2:-unlimited}:unlimited" "$ORBITS"
}

# keys KEY...: real key events (xdotool key names), typed into the focused window.
keys() { xdotool key --delay 30 "$@"; }

# expect_picture KEYS [SIZE]: the window shows exactly the picture orbits-trace draws for
# that many keys (on an image of SIZE, 862x606 unless given).
expect_picture() {
    local count=$1 size=${2:-862x606}
    "$ORBITS_TRACE" --keys "$count" --size "$size" --picture "$WORK/expected.png" >/dev/null
    "$X_TOOL" expect "$WID" "$WORK/expected.png" 20 ||
        fail "the window does not show the picture of $count keys"
}

# expect_client_size WIDTH HEIGHT: the window's client area has that size.
expect_client_size() {
    xwininfo -id "$WID" >"$WORK/info"
    grep -q "Width: *$1$" "$WORK/info" || fail "not $1 wide: $(cat "$WORK/info")"
    grep -q "Height: *$2$" "$WORK/info" || fail "not $2 high: $(cat "$WORK/info")"
}

# close_window: what the window manager's close button does.
close_window() { "$X_TOOL" close "$WID"; }

# wait_exit [SECONDS]: waits up to SECONDS (15) for the program to end and sets STATUS to its
# exit status; returns 1 when it still runs.
wait_exit() {
    wait_until "${1:-15}" has_ended || return 1
    STATUS=0
    wait "$ORBITS_PID" || STATUS=$?
}

# expect_exit STATUS: the program ends within a while, with that status.
expect_exit() {
    wait_exit || fail "orbits still runs"
    [ "$STATUS" -eq "$1" ] || fail "orbits exited with $STATUS, expected $1"
}

# expect_trace FILE KEYS [SIZE]: FILE holds byte for byte the trace of that many keys.
expect_trace() {
    local count=$2 size=${3:-862x606}
    "$ORBITS_TRACE" --keys "$count" --size "$size" >"$WORK/expected.txt"
    cmp "$WORK/expected.txt" "$1" ||
        fail "the trace differs from that of $count keys ($(wc -c <"$1") bytes, expected $(wc -c <"$WORK/expected.txt"))"
}

alive() { kill -0 "$ORBITS_PID" 2>/dev/null || fail "orbits has ended"; }
has_ended() { ! kill -0 "$ORBITS_PID" 2>/dev/null; }

# The error box, captioned "orbits": how many are on the screen; wait_box waits until one
# comes up and sets BOX to it; dismiss_box presses Enter on it (it has the keyboard) and
# waits until it has gone.
box_count() { xdotool search --onlyvisible --name '^orbits$' | wc -l; }
no_box() { [ "$(box_count)" -eq 0 ]; }
wait_box() {
    BOX=$(timeout 20 xdotool search --sync --onlyvisible --name '^orbits$' | head -n 1) ||
        fail "no error box captioned orbits"
}
dismiss_box() {
    keys Return
    wait_until 5 no_box || fail "the error box is still open"
}
