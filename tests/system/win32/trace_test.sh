#!/usr/bin/env bash
# orbits-trace.exe under Wine against the Linux orbits-trace:
#  - the same bytes for the same options, on a file and on a pipe;
#  - the same messages and exit statuses for --help, --version and bad arguments;
#  - --picture, which this build cannot do (no libpng for Windows): exit status 2 and a
#    message that says so, before any work (nothing on standard output, no file);
#  - write failures with the system's own codes: a full device is "Disk full", a standard
#    output that is not there "I/O error 105", each with exit status 1; a pipe whose reader has
#    gone (233 under Wine; Windows gives 232 or 109) ends the program quietly with status 141,
#    as on Linux.
source "$(dirname "$0")/lib.sh"

# windows ARGUMENTS...: orbits-trace.exe; its standard error, whose line ends the C runtime
# writes as CR LF, in $WORK/windows.err with LF.
windows() {
    local status=0
    "$WINE64" "$WINDOWS_TRACE" "$@" 2>"$WORK/windows.crlf" || status=$?
    tr -d '\r' <"$WORK/windows.crlf" >"$WORK/windows.err"
    return "$status"
}

step "the same bytes on a file"
for options in "--keys 0" "--keys 1" "--keys 4" "--keys 7 --size 100x50" "--keys 3 --size 9x1" \
    "--keys 2 --size 0x0" "--keys 2 --size 1061x746"; do
    # shellcheck disable=SC2086
    "$ORBITS_TRACE" $options >"$WORK/linux.txt"
    # shellcheck disable=SC2086
    windows $options >"$WORK/windows.txt" || fail "$options: exit status $?"
    cmp "$WORK/linux.txt" "$WORK/windows.txt" || fail "$options: the traces differ"
    [ ! -s "$WORK/windows.err" ] || fail "$options: $(cat "$WORK/windows.err")"
done

step "the same bytes on a pipe"
"$ORBITS_TRACE" --keys 30 >"$WORK/linux.txt"
windows --keys 30 | cat >"$WORK/windows.txt"
cmp "$WORK/linux.txt" "$WORK/windows.txt" || fail "the traces differ on a pipe"

step "the same texts for --help, --version and bad arguments"
for options in "--help" "--version" "--keys" "--keys -1" "--size 3" "--colour red" \
    "--picture x.png --keys 0"; do
    linux_status=0
    # shellcheck disable=SC2086
    "$ORBITS_TRACE" $options >"$WORK/linux.txt" 2>"$WORK/linux.err" || linux_status=$?
    windows_status=0
    # shellcheck disable=SC2086
    windows $options >"$WORK/windows.crlf.txt" || windows_status=$?
    tr -d '\r' <"$WORK/windows.crlf.txt" >"$WORK/windows.txt"
    [ "$windows_status" -eq "$linux_status" ] ||
        fail "$options: exit status $windows_status, on Linux $linux_status"
    cmp "$WORK/linux.txt" "$WORK/windows.txt" || fail "$options: standard output differs"
    cmp "$WORK/linux.err" "$WORK/windows.err" || fail "$options: standard error differs"
done

step "--picture: not in this build, said before any work, status 2"
status=0
(cd "$WORK" && windows --keys 3 --picture picture.png >"$WORK/windows.txt") || status=$?
[ "$status" -eq 2 ] || fail "--picture: exit status $status"
[ "$(cat "$WORK/windows.err")" = \
    "orbits-trace: --picture is not available: this build has no PNG support" ] ||
    fail "--picture: '$(cat "$WORK/windows.err")'"
[ ! -s "$WORK/windows.txt" ] || fail "--picture: a trace was written"
[ ! -e "$WORK/picture.png" ] || fail "--picture: a file was made"

# expect_failure MESSAGE: the last run of `windows` ended with status 1 and that message.
expect_failure() {
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    [ "$(cat "$WORK/windows.err")" = "orbits-trace: $1" ] ||
        fail "'$(cat "$WORK/windows.err")', expected 'orbits-trace: $1'"
}

step "a full device: Disk full"
status=0
windows --keys 1 >/dev/full || status=$?
expect_failure "Disk full"

step "standard output closed: I/O error 105"
status=0
windows --keys 1 >&- || status=$?
expect_failure "I/O error 105"

step "a pipe whose reader has gone: status 141, nothing said"
mkfifo "$WORK/pipe"
(: <"$WORK/pipe") &
status=0
windows --keys 1 >"$WORK/pipe" || status=$?
wait
[ "$status" -eq 141 ] || fail "exit status $status, expected 141"
[ ! -s "$WORK/windows.err" ] || fail "said '$(cat "$WORK/windows.err")'"
echo "PASS"
