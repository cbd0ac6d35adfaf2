#!/usr/bin/env bash
# A failed write shows MessageBoxW and the program goes on, under a window manager as on a
# desktop (without one, Wine would leave the keyboard with the main window):
#  - standard output on /dev/full: the first write fails, and the box comes up over a white
#    picture (the failing point is not drawn): captioned "orbits" (the executable's name up
#    to its full stop), "Disk full." with the error icon and one OK button, owned by no
#    window; the main window is disabled meanwhile;
#  - keys typed into the main window while the box is open do nothing;
#  - Return dismisses it; the main window is enabled and in front again, and the next key
#    runs (and fails) again;
#  - characters that reach the main window all the same while the box is open (posted to
#    it by another program) are dropped too.
source "$(dirname "$0")/lib.sh"

start_windows 1280x1024x24 96
start_wm
launch_windows /dev/full

step "/dev/full: the box"
keys a
wait_box
alive
expect_probe text "Disk full." box
expect_probe owner none box
expect_probe icon yes box
[ "$(probe box | tr -d '\r' | grep -c '^button ')" -eq 1 ] || fail "not one button: $(probe box)"
expect_probe button OK box
expect_probe main_window_enabled no box
# Apart from where the box lies over it, in the window manager's frame.
frame=$(xwininfo -children -id "$BOX" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
[ "$("$X_TOOL" plain "$WID" "$frame")" = "255 255 255" ] || fail "the picture is not all white"

step "keys typed into the main window while the box is open do nothing"
xdotool windowfocus --sync "$WID" 2>/dev/null || true
keys b c
sleep 0.5
[ "$(box_count)" -eq 1 ] || fail "$(box_count) error boxes"
xdotool windowactivate --sync "$BOX"
dismiss_box
sleep 0.5
[ "$(box_count)" -eq 0 ] || fail "a key typed while the box was open ran"
alive

step "afterwards: enabled, in front, and the next key runs"
expect_probe enabled yes
expect_probe foreground yes
keys d
wait_box
dismiss_box

step "characters posted to the main window while the box is open, as tools that type do"
keys e
wait_box
probe char 78 79 7a  # x, y, z
sleep 0.5
[ "$(box_count)" -eq 1 ] || fail "$(box_count) error boxes"
dismiss_box
sleep 0.5
[ "$(box_count)" -eq 0 ] || fail "a posted character ran after the box"
close_window
expect_exit 0
echo "PASS"
