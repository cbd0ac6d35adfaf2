#!/usr/bin/env bash
# orbits-trace.exe under Wine against the Linux orbits-trace:
#  - the same bytes for the same options, on a file and on a pipe, as the trace and as CSV;
#  - the same messages and exit statuses for --version and bad arguments;
#  - --picture through the system's image encoder: the same pixels as the Linux program's
#    picture (decoded, not compared byte for byte), and the same rules for a file that cannot
#    be written (said before any work when it cannot be opened; removed when a write fails);
#  - a help that tells what this build does: --picture, and the status 141 a gone reader
#    ends it with, without a signal, which Windows does not have;
#  - write failures with the system's own codes: a full device is "Disk full", a standard
#    output that is not there "I/O error 105" with the system's words for it, each with exit
#    status 1; a pipe whose reader has gone (233 under Wine; Windows gives 232 or 109) ends the
#    program quietly with the status the help names, as on Linux.
source "$(dirname "$0")/lib.sh"
: "${PNG_PIXELS:?}"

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
    "--keys 2 --size 0x0" "--keys 2 --size 1061x746" "--keys 0 --format csv" \
    "--keys 5 --format csv" "--keys 3 --size 9x1 --format=csv" "--keys 2 --format trace"; do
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
# The CSV: its decimals come from the C++ library's shortest conversion, mingw's here.
"$ORBITS_TRACE" --keys 40 --format csv >"$WORK/linux.csv"
windows --keys 40 --format csv | cat >"$WORK/windows.csv"
cmp "$WORK/linux.csv" "$WORK/windows.csv" || fail "the CSVs differ on a pipe"

step "the same texts for --version and bad arguments"
for options in "--version" "--keys" "--keys -1" "--size 3" "--colour red" \
    "--picture x.png --keys 0" "--format tsv"; do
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

step "--picture: the pixels of the Linux program's picture"
for options in "--keys 1" "--keys 2 --size 405x40" "--keys 100 --size 1061x746" "--keys 3 --size 1x1" \
    "--keys 5 --size 405x40 --format csv"; do
    rm -f "$WORK/linux.png" "$WORK/windows.png"
    # shellcheck disable=SC2086
    "$ORBITS_TRACE" $options --picture "$WORK/linux.png" >/dev/null || fail "$options: Linux failed"
    status=0
    # shellcheck disable=SC2086
    (cd "$WORK" && windows $options --picture windows.png >"$WORK/windows.txt") || status=$?
    [ "$status" -eq 0 ] || fail "$options --picture: exit status $status: $(cat "$WORK/windows.err")"
    "$PNG_PIXELS" "$WORK/windows.png" >"$WORK/windows.ppm" || fail "$options: no PNG file made"
    "$PNG_PIXELS" "$WORK/linux.png" >"$WORK/linux.ppm"
    cmp -s "$WORK/linux.ppm" "$WORK/windows.ppm" || fail "$options: the pictures differ"
done

step "--picture to a folder that does not exist: said before any work, status 1"
status=0
(cd "$WORK" && windows --keys 3 --picture no/such/folder.png >"$WORK/windows.txt") || status=$?
linux_status=0
(cd "$WORK" && "$ORBITS_TRACE" --keys 3 --picture no/such/folder.png >/dev/null 2>"$WORK/linux.err") ||
    linux_status=$?
[ "$status" -eq 1 ] && [ "$linux_status" -eq 1 ] || fail "exit status $status, on Linux $linux_status"
cmp "$WORK/linux.err" "$WORK/windows.err" || fail "standard error differs: $(cat "$WORK/windows.err")"
[ ! -s "$WORK/windows.txt" ] || fail "a trace was written"

step "--picture cut short by a file size limit: status 1, and the half-written file removed"
# The limit would end Wine by SIGXFSZ, as it would any program that does not ignore it.
status=0
(cd "$WORK" && trap '' XFSZ && ulimit -f 2 &&
    windows --keys 1 --size 4000x4000 --picture big.png >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "exit status $status"
[[ $(cat "$WORK/windows.err") == "orbits-trace: cannot write big.png: "* ]] ||
    fail "said '$(cat "$WORK/windows.err")'"
[ ! -e "$WORK/big.png" ] || fail "the half-written file was left"

step "--help tells what this build does"
windows --help | tr -d '\r' | tr '\n' ' ' >"$WORK/help.txt"
grep -q -- "--picture FILE" "$WORK/help.txt" || fail "the help offers no --picture: $(cat "$WORK/help.txt")"
! grep -q "SIGPIPE" "$WORK/help.txt" || fail "the help speaks of SIGPIPE"
promised=$(sed -n 's/.*says nothing, with status \([0-9]*\)\. *$/\1/p' "$WORK/help.txt")
[ "$promised" = 141 ] || fail "the help promises status '$promised' for a gone reader"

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
status=0
windows --keys 1 --format csv >/dev/full || status=$?
expect_failure "Disk full"

step "standard output closed: I/O error 105, in the system's words"
status=0
windows --keys 1 >&- || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
[[ $(cat "$WORK/windows.err") =~ ^orbits-trace:\ I/O\ error\ 105\ \(.+\)$ ]] ||
    fail "'$(cat "$WORK/windows.err")'"

step "a pipe whose reader has gone: the status the help names, nothing said"
mkfifo "$WORK/pipe"
(: <"$WORK/pipe") &
status=0
windows --keys 1 >"$WORK/pipe" || status=$?
wait
[ "$status" -eq "$promised" ] || fail "exit status $status, the help names $promised"
[ ! -s "$WORK/windows.err" ] || fail "said '$(cat "$WORK/windows.err")'"
echo "PASS"
