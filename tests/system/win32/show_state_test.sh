#!/usr/bin/env bash
# The launcher's show state, given with `start` and passed by Windows in STARTUPINFO:
#  - /max: the window opens maximized; Image1 fills the larger client area, so the first run
#    has more steps, and the window shows its picture;
#  - /min: the window opens minimized; restored, it has its normal size and the runs use it.
# In a Wine desktop, where Wine manages the windows itself as Windows does: on a bare X server
# Wine keeps a window at the size it was first mapped with, and a window manager keeps a
# window of fixed size from being maximized. There the X window holds Wine's frame too.
source "$(dirname "$0")/lib.sh"

start_windows 1280x1024x24 96
use_virtual_desktop 1280x1024
trace="$WORK/trace.txt"

# expect_client_picture KEYS SIZE: the client area shows the picture of that many keys.
expect_client_picture() {
    local client_x client_y window_x window_y
    read -r client_x client_y <<<"$(probe_value client_corner)"
    xwininfo -id "$WID" >"$WORK/info"
    window_x=$(sed -n 's/^ *Absolute upper-left X: *//p' "$WORK/info")
    window_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' "$WORK/info")
    "$ORBITS_TRACE" --keys "$1" --size "$2" --picture "$WORK/expected.png" >/dev/null
    "$X_TOOL" expect "$WID" "$WORK/expected.png" 20 $((client_x - window_x)) $((client_y - window_y)) ||
        fail "the client area does not show the picture of $1 keys"
}

step "start /max: maximized, and the first run fills the larger client area"
launch_windows "$trace" /max
expect_probe state maximized
read -r width height <<<"$(probe_value client_size)"
[ "$width" -gt 862 ] && [ "$height" -gt 606 ] || fail "a client area of only ${width}x$height"
keys a
expect_client_picture 1 "${width}x$height"
close_window
expect_exit 0
expect_trace "$trace" 1 "${width}x$height"

step "start /min: minimized; restored, the normal size"
# In a Wine desktop a minimized window stays on the screen as a small bar at the bottom.
launch_windows "$trace" /min
expect_probe state minimized
probe show restore
is_normal() { [ "$(probe_value state)" = normal ]; }
wait_until 5 is_normal
xdotool windowfocus --sync "$WID"
expect_probe state normal
expect_probe client_size "862 606"
keys a
expect_client_picture 1 862x606
close_window
expect_exit 0
expect_trace "$trace" 1
echo "PASS"
