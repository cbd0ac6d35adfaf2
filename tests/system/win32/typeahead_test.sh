#!/usr/bin/env bash
# 100 characters typed ahead with no delay all run, one after the other, though the window
# repaints only when no message is waiting: the trace is that of 100 keys and the window
# ends up showing the 100th picture.
source "$(dirname "$0")/lib.sh"

start_windows 1280x1024x24 96
trace="$WORK/trace.txt"
launch_windows "$trace"

typed=""
for letter in a b c d e f g h i j; do
    typed+="orbits$letter-+."  # 10 x 10 characters
done
[ ${#typed} -eq 100 ] || fail "typed ${#typed} characters"
xdotool type --delay 0 "$typed"
expect_picture 100
close_window
expect_exit 0
expect_trace "$trace" 100
echo "PASS"
