#!/usr/bin/env bash
# Keys that count and keys that do not, typed into the real window with standard output on a
# file, a pipe or /dev/null ($1: file | pipe | null), as a launcher that keeps no trace starts
# it: the trace is byte for byte that of the counting keys (where it can be read back),
# the window shows the latest run's picture (also after minimize and restore), Escape does
# not close it, and closing it ends the program with status 0.
source "$(dirname "$0")/../../support/x_display.sh"
mode=${1:?file, pipe or null}

start_x 1280x1024x24 96
export LC_ALL=C.UTF-8  # so that characters beyond Latin-1 come through as UTF-8
trace="$WORK/trace.txt"
case "$mode" in
    file) launch_orbits "$trace" ;;
    pipe)
        mkfifo "$WORK/pipe"
        cat <"$WORK/pipe" >"$trace" &
        reader=$!
        BACKGROUND_PIDS+=("$reader")
        launch_orbits "$WORK/pipe"
        ;;
    null) launch_orbits /dev/null ;;
    *) fail "unknown mode $mode" ;;
esac

step "one key"
keys a
expect_picture 1

step "Ctrl+I counts, then keys that give no character for the handler"
keys ctrl+i
expect_picture 2
keys Tab shift+Tab alt+a alt+Return Left Up F1 F12 Shift_L Control_L Insert Home Next Delete ctrl+Delete
expect_picture 2

step "Escape runs an orbit and leaves the window open"
keys Escape
expect_picture 3
sleep 0.3
alive
xdotool search --onlyvisible --name '^Form1$' >/dev/null || fail "Escape closed the window"

step "control characters, AltGr-like Ctrl+Alt, UTF-8 characters of 2, 3 and 4 bytes, a dead key"
# Keysyms the virtual keyboard lacks get keycodes of their own first: left to xdotool, each
# would be typed through a keycode remapped for that one key and mapped back at once, which a
# busy program can read after the remap back.
"$X_TOOL" bind eacute EuroSign U1F600 dead_acute
keys ctrl+Tab Return BackSpace ctrl+space space shift+a ctrl+alt+a
keys eacute EuroSign U1F600  # 'é€😀'
keys dead_acute e  # composed: one character
expect_picture 14

step "minimize and restore show the latest picture"
xdotool windowunmap --sync "$WID"
xdotool windowmap --sync "$WID"
expect_picture 14

step "close: status 0, the whole trace"
close_window
expect_exit 0
[ "$mode" != pipe ] || wait "$reader"
[ "$mode" = null ] || expect_trace "$trace" 14
echo "PASS"
