#!/usr/bin/env bash
# Under a window manager that frames the window: the frame's outer corner, not the client
# area, is at 198, 171; the client area keeps its size; keys and pictures work as without
# one, and the picture comes back after minimize and restore.
source "$(dirname "$0")/../../support/x_display.sh"

start_x 1280x1024x24 96
# It keeps a window's static gravity, so that a program that ignores the frame ends up with
# the frame, not the client area, shifted.
start_wm

trace="$WORK/trace.txt"
launch_orbits "$trace"

step "the frame's outer corner at 198, 171"
# _NET_FRAME_EXTENTS: left, right, top, bottom.
frame_extents() { xprop -id "$WID" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' '; }
has_frame_extents() { [ -n "$(frame_extents)" ]; }
wait_until 5 has_frame_extents
extents=$(frame_extents)
[ -n "$extents" ] || fail "the window manager gave no frame extents"
IFS=, read -r left right top bottom <<<"$extents"
[ "$left$top" != "00" ] || fail "a frame of no width proves nothing"
framed_in_place() {
    xwininfo -id "$WID" >"$WORK/info"
    grep -q "Absolute upper-left X: *$((198 + left))$" "$WORK/info" &&
        grep -q "Absolute upper-left Y: *$((171 + top))$" "$WORK/info"
}
wait_until 5 framed_in_place ||
    fail "client not at $((198 + left)), $((171 + top)) inside a frame of $extents: $(cat "$WORK/info")"
grep -q "Width: *862$" "$WORK/info" && grep -q "Height: *606$" "$WORK/info" ||
    fail "client area not 862 x 606: $(cat "$WORK/info")"

step "keys and pictures"
xdotool windowactivate --sync "$WID"
keys a b
expect_picture 2

step "minimize and restore"
xdotool windowminimize --sync "$WID"
xprop -id "$WID" WM_STATE | grep -q "window state: Iconic" || fail "not minimized"
xdotool windowactivate --sync "$WID"
expect_picture 2
keys c
expect_picture 3
close_window
expect_exit 0
expect_trace "$trace" 3
echo "PASS"
