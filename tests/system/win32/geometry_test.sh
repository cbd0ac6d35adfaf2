#!/usr/bin/env bash
# The window as it opens with the system at $1 dpi (96 or 120, Wine's LogPixels), on a
# screen without a window manager, where the X window is the client area alone:
#  - as Windows has it: outer corner at 198, 171, client area 862 x 606 scaled by the text
#    height (13 at 96 dpi, 16 at 120), caption Form1, a single fixed border with the system
#    menu and the minimize button only;
#  - on the screen: the client area where Windows says, of that size, with the system's
#    size of icon for the desktop, showing the button-face colour before the first key;
#  - a run fills the whole client area, and closing the window ends the program with 0.
source "$(dirname "$0")/lib.sh"
dpi=${1:?96 or 120}
case "$dpi" in
    96) size="862 606" icon=32 ;;
    # 862 x 16 / 13 = 1060.9, 606 x 16 / 13 = 745.8; the system's icons grow by 120 / 96.
    120) size="1061 746" icon=40 ;;
    *) fail "no expectations for $dpi dpi" ;;
esac
read -r width height <<<"$size"

start_windows 1280x1024x24 "$dpi"
trace="$WORK/trace.txt"
launch_windows "$trace"

step "as Windows has it"
expect_probe caption Form1
expect_probe outer_corner "198 171"
expect_probe client_size "$width $height"
expect_probe caption_bar yes
expect_probe system_menu yes
expect_probe minimize_box yes
expect_probe maximize_box no
expect_probe sizing_border no
expect_probe state normal

step "on the screen: the client area at the corner Windows gives it"
read -r client_x client_y <<<"$(probe_value client_corner)"
xwininfo -id "$WID" >"$WORK/info"
grep -q "Absolute upper-left X: *$client_x$" "$WORK/info" || fail "not at x $client_x: $(cat "$WORK/info")"
grep -q "Absolute upper-left Y: *$client_y$" "$WORK/info" || fail "not at y $client_y: $(cat "$WORK/info")"
grep -q "Width: *$width$" "$WORK/info" || fail "not $width wide: $(cat "$WORK/info")"
grep -q "Height: *$height$" "$WORK/info" || fail "not $height high: $(cat "$WORK/info")"
xprop -id "$WID" _NET_WM_ICON | grep -q "Icon ($icon x $icon)" ||
    fail "no $icon x $icon icon for the desktop"

step "before the first key: the button-face colour"
background=$("$X_TOOL" plain "$WID") || fail "the window is not one plain colour before a key"
[ "$background" = "$(probe_value button_face)" ] ||
    fail "the background is $background, the button face $(probe_value button_face)"

step "a run fills the client area: $((width / 10 + 1)) steps"
keys a
expect_picture 1 "${width}x$height"
close_window
expect_exit 0
expect_trace "$trace" 1 "${width}x$height"
echo "PASS"
