#!/usr/bin/env bash
# A desktop that scales its text sets Xft.dpi among the X server's resources (xrdb), and the
# window follows it rather than the screen's own resolution: on a screen of $1 dpi with
# Xft.dpi $2, the text height T is 13 x $2 / 96 rounded, and the client area 862 x 606 scaled
# by T / 13. The runs use the whole client area.
source "$(dirname "$0")/../../support/x_display.sh"
screen_dpi=${1:?screen dpi} desktop_dpi=${2:?Xft.dpi}
case "$screen_dpi $desktop_dpi" in
    # T = 16.25 rounds to 16: 862 x 16 / 13 = 1060.9, 606 x 16 / 13 = 745.8.
    "96 120") size=1061x746 ;;
    # A resource below the screen's own resolution counts as well: T = 13.
    "120 96") size=862x606 ;;
    *) fail "no expectations for a $screen_dpi dpi screen with Xft.dpi $desktop_dpi" ;;
esac
width=${size%x*} height=${size#*x}

# 1200 pixels at 96 or 120 dpi are a whole number of millimetres, so the screen measures
# exactly its dpi.
start_x 1600x1200x24 "$screen_dpi"
step "Xft.dpi: $desktop_dpi in the server's resources"
# The server keeps them: it does not reset when its last client leaves.
echo "Xft.dpi: $desktop_dpi" | xrdb -nocpp -merge || fail "xrdb could not set Xft.dpi"
xrdb -query | grep -q "^Xft.dpi:[[:space:]]*$desktop_dpi$" || fail "xrdb -query: $(xrdb -query)"

trace="$WORK/trace.txt"
launch_orbits "$trace"

step "client area $width x $height"
expect_client_size "$width" "$height"

step "a run fills the image: $((width / 10 + 1)) steps"
keys a
expect_picture 1 "$size"
close_window
expect_exit 0
expect_trace "$trace" 1 "$size"
echo "PASS"
