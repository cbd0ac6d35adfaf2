#!/usr/bin/env bash
# The window as it opens on a screen of $1 dpi (96 or 120): client area at 198, 171 (there is
# no window manager, so no frame), 862 x 606 scaled by the text height (13 at 96 dpi, 16 at
# 120), fixed size, its icon, plain non-white background before the first key; the runs use the whole
# client area; closing it ends the program with status 0.
source "$(dirname "$0")/../../support/x_display.sh"
dpi=${1:?96 or 120}
case "$dpi" in
    96) screen=1280x1024x24 size=862x606 ;;
    # 1200 pixels at 120 dpi are exactly 254 mm, so the screen measures 120 dpi: T = 16.25
    # rounds to 16, well clear of a tie; 862 x 16 / 13 = 1060.9, 606 x 16 / 13 = 745.8.
    120) screen=1600x1200x24 size=1061x746 ;;
    *) fail "no expectations for $dpi dpi" ;;
esac
width=${size%x*} height=${size#*x}

start_x "$screen" "$dpi"
trace="$WORK/trace.txt"
launch_orbits "$trace"

step "position, size and caption"
xwininfo -id "$WID" >"$WORK/info"
grep -q "Absolute upper-left X: *198$" "$WORK/info" || fail "not at x 198: $(cat "$WORK/info")"
grep -q "Absolute upper-left Y: *171$" "$WORK/info" || fail "not at y 171: $(cat "$WORK/info")"
expect_client_size "$width" "$height"
[ "$(xdotool getwindowname "$WID")" = "Form1" ] || fail "caption is not Form1"

step "fixed size: the smallest and the largest size are the size"
xprop -id "$WID" WM_NORMAL_HINTS >"$WORK/hints"
grep -q "minimum size: $width by $height" "$WORK/hints" || fail "minimum size: $(cat "$WORK/hints")"
grep -q "maximum size: $width by $height" "$WORK/hints" || fail "maximum size: $(cat "$WORK/hints")"

step "the program's icon: 32 x 32"
xprop -id "$WID" _NET_WM_ICON >"$WORK/icon"
grep -q "Icon (32 x 32)" "$WORK/icon" || fail "no 32 x 32 icon: $(head -c 200 "$WORK/icon")"

step "the window's class is the program's name, which names its menu entry"
[ "$(xprop -id "$WID" WM_CLASS)" = 'WM_CLASS(STRING) = "orbits", "Orbits"' ] ||
    fail "window class: $(xprop -id "$WID" WM_CLASS)"

step "before the first key: one plain colour, not white"
background=$("$X_TOOL" plain "$WID") || fail "the window is not one plain colour before a key"
[ "$background" != "255 255 255" ] || fail "the background is white"

if [ "$dpi" = 96 ]; then
    step "closed without a key: status 0, no trace"
    close_window
    expect_exit 0
    [ ! -s "$trace" ] || fail "a trace without a key"
else
    step "a run fills the larger image: $((width / 10 + 1)) steps"
    keys a
    expect_picture 1 "$size"
    close_window
    expect_exit 0
    expect_trace "$trace" 1 "$size"
fi
echo "PASS"
