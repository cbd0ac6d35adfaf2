#!/usr/bin/env bash
# 300 characters typed ahead with no delay all run, one after the other: the trace is that of
# 300 keys and the window ends up showing the 300th picture.
source "$(dirname "$0")/../../support/x_display.sh"

start_x 1280x1024x24 96
trace="$WORK/trace.txt"
launch_orbits "$trace"

typed=""
for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z A B C D; do
    typed+="orbits$letter-+."  # 30 x 10 characters
done
[ ${#typed} -eq 300 ] || fail "typed ${#typed} characters"
xdotool type --delay 0 "$typed"
expect_picture 300
close_window
expect_exit 0
expect_trace "$trace" 300
echo "PASS"
