#!/usr/bin/env bash
# The trace on a file system that fills up (a 16 KiB tmpfs, mounted here; root only):
#  - six runs (16194 bytes) fit; the seventh fails when the file reaches 16384 bytes, the
#    error box comes up and the program goes on;
#  - what reached the file is exactly the first 16384 bytes of the trace of seven keys;
#  - the next key fails the same way;
#  - closing the window: the rest of the failed line, still buffered, cannot be written
#    either; the program says so on standard error and exits with 1.
# Exits with 77 (skipped) when not root or when mounting is refused (a container without
# the right to mount).
source "$(dirname "$0")/../../support/x_display.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: mounting a 16 KiB file system needs root"
    exit 77
fi
disk=$(mktemp -d)
mounted=
finish() {
    cleanup  # ends the programs first: an open file keeps the file system busy
    if [ -n "$mounted" ]; then umount "$disk" || umount -l "$disk" || true; fi
    rmdir "$disk" || true
}
trap finish EXIT
if ! mount -t tmpfs -o size=16k orbits-test "$disk" 2>"$WORK/mount.err"; then
    echo "SKIP: mount -t tmpfs refused: $(cat "$WORK/mount.err")"
    exit 77
fi
mounted=1

start_x 1280x1024x24 96

trace="$disk/trace.txt"
"$ORBITS_TRACE" --keys 7 >"$WORK/seven.txt"

step "six runs fit: no box, whole 128-byte blocks on the disk"
launch_orbits "$trace"
keys a b c d e f
expect_picture 6
[ "$(box_count)" -eq 0 ] || fail "an error box while there is room"
# 6 x 2699 = 16194 bytes, of which 126 whole blocks are written.
[ "$(wc -c <"$trace")" -eq 16128 ] || fail "$(wc -c <"$trace") bytes written, expected 16128"

step "the seventh run fills the disk: the box, and an exact prefix of the trace"
keys g
wait_box
alive
[ "$(wc -c <"$trace")" -eq 16384 ] || fail "$(wc -c <"$trace") bytes written, expected 16384"
head -c 16384 "$WORK/seven.txt" | cmp - "$trace" || fail "not the first 16384 bytes of the trace"
dismiss_box

step "the disk is still full: the next key shows the box again"
keys h
wait_box
alive
dismiss_box
alive

step "closing the window: the buffered rest cannot be written, and that is an error"
close_window
expect_exit 1
[ "$(cat "$WORK/orbits.err")" = "orbits: Disk full" ] || fail "not 'orbits: Disk full'"
head -c 16384 "$WORK/seven.txt" | cmp - "$trace" || fail "the file changed after the failure"
echo "PASS"
