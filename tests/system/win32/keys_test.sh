#!/usr/bin/env bash
# Keys that count and keys that do not, typed into the real window with standard output on a
# file or a pipe ($1: file | pipe): every character message runs once (Ctrl+I, Escape, Enter,
# Backspace, Ctrl+Space, characters of two and three UTF-8 bytes, and one outside the Basic
# Multilingual Plane, which comes as two UTF-16 halves); plain Tab, Alt+key and keys without
# a character do nothing. The trace is byte for byte that of the counting keys, the window
# shows the latest run's picture (also after minimize and restore), Escape does not close
# it, and closing it ends the program with status 0.
#
# The characters beyond ASCII come as the system hands them to the window, as character
# messages: typed with xdotool, Wine now and then loses a key whose keysym is not in the
# keyboard layout it found at start.
source "$(dirname "$0")/lib.sh"
mode=${1:?file or pipe}

start_windows 1280x1024x24 96
trace="$WORK/trace.txt"
case "$mode" in
    file) launch_windows "$trace" ;;
    pipe)
        mkfifo "$WORK/pipe"
        cat <"$WORK/pipe" >"$trace" &
        reader=$!
        BACKGROUND_PIDS+=("$reader")
        launch_windows "$WORK/pipe"
        ;;
    *) fail "unknown mode $mode" ;;
esac

step "one key"
keys a
expect_picture 1

step "Ctrl+I counts; Tab, Alt+key and keys without a character do not"
keys ctrl+i
expect_picture 2
keys Tab shift+Tab alt+x alt+Return Left Up F1 F12 Shift_L Control_L Insert Home Next Delete ctrl+Delete
expect_picture 2

step "Escape runs an orbit and leaves the window open"
keys Escape
expect_picture 3
sleep 0.3
alive
expect_probe state normal

step "control characters, and characters of 2, 3 and 4 UTF-8 bytes"
keys Return BackSpace ctrl+space shift+a
expect_picture 7
probe char e9 20ac d83d de00  # é, €, 😀: four UTF-16 units, three characters, three runs
expect_picture 10

step "minimize and restore show the latest picture, and keep the size of the runs"
probe show minimize
expect_probe state minimized
probe show restore
xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
xdotool windowfocus --sync "$WID"
expect_picture 10
keys b
expect_picture 11

step "close: status 0, the whole trace"
close_window
expect_exit 0
[ "$mode" != pipe ] || wait "$reader"
expect_trace "$trace" 11
echo "PASS"
