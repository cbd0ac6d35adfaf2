#!/usr/bin/env bash
# 100 characters typed ahead with no delay all run, one after the other: the trace is that of
# 100 keys and the window ends up showing the 100th picture.
source "$(dirname "$0")/lib.sh"

start_x 1280x1024x24 96
trace="$WORK/trace.txt"
launch_orbits "$trace"

typed=""
for letter in a b c d e f g h i j; do typed+="orbits$letter-+."; done  # 10 x 10 characters
[ ${#typed} -eq 100 ] || fail "typed ${#typed} characters"
xdotool type --delay 0 "$typed"
expect_picture 100
close_window
expect_exit 0
expect_trace "$trace" 100
echo "PASS"
