# Sourced by the shell scripts that need a virtual X server of their own: the benchmarks of
# the real programs, the README pictures and CI's run of make run. The window tests start
# theirs in Python (tests/support/x_display.py), with the same options and the same reasons.

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds, for at most
# SECONDS; returns COMMAND's status of the last try. What a test waits for (a window, a file,
# a process that ends) comes when the machine gets round to it, not after a fixed time.
wait_until() {
    local seconds=$1 tries
    shift
    for tries in $(seq $((seconds * 20 - 1))); do
        "$@" && return 0
        sleep 0.05
    done
    "$@"
}

# start_xvfb DIR [SCREEN] [DPI]: starts Xvfb (1280x1024x24 at 96 dpi unless given) on a display
# number it picks itself, so that several can run side by side; sets XVFB_PID, and once the
# server is ready exports DISPLAY. Its log goes to DIR/xvfb.log; returns 1, with the log on
# standard error, when it does not start.
#
# -noreset: by default the server resets itself whenever its last client leaves, and drops the
# connections being made meanwhile; a short-lived client (an xprop that polls, an xdotool
# search) leaving just as a program connects then fails that program with "cannot open
# display", the more often the busier the machine. It also keeps what xrdb sets.
# -r: no auto-repeat. A key that xdotool holds longer than the repeat delay (660 ms), because
# the machine did not run it in time, would otherwise type again.
start_xvfb() {
    local dir=$1 screen=${2:-1280x1024x24} dpi=${3:-96}
    Xvfb -displayfd 3 -screen 0 "$screen" -dpi "$dpi" -nolisten tcp -noreset -r \
        3>"$dir/display" 2>"$dir/xvfb.log" &
    XVFB_PID=$!
    wait_until 10 test -s "$dir/display" || { cat "$dir/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$dir/display")"
}

# start_window_manager DIR: starts a small window manager on DISPLAY that frames and minimizes
# windows, announces its frames in _NET_FRAME_EXTENTS and keeps a window's static gravity;
# sets WM_PID, and returns 1, with its log on standard error, when it does not come up. An
# empty configuration: title bars and borders only.
start_window_manager() {
    local dir=$1
    printf '<?xml version="1.0"?>\n<JWM></JWM>\n' >"$dir/jwmrc"
    jwm -f "$dir/jwmrc" >"$dir/wm.log" 2>&1 &
    WM_PID=$!
    wait_until 5 window_manager_is_up || { cat "$dir/wm.log" >&2; return 1; }
}
window_manager_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
