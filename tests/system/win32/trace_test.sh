#!/usr/bin/env bash
# orbits-trace.exe under Wine against the Linux orbits-trace:
#  - the same bytes for the same options, on a file and on a pipe, as the trace and as CSV,
#    also with --map, --start and --steps: a start is read to the same double and the true
#    orbit beside it computed alike, 32-bit and 64-bit;
#  - the same messages and exit statuses for --version and bad arguments;
#  - --picture through the system's image encoder: the same pixels as the Linux program's
#    picture (decoded, not compared byte for byte), and the same rules for a file that cannot
#    be written (said before any work when it cannot be opened; when a write fails, a file
#    that was there is kept as it was, and none is left where none was); a file replaced
#    whole;
#  - a help that tells what this build does: --picture, and the status 141 a gone reader
#    ends it with, without a signal, which Windows does not have;
#  - write failures with the system's own codes: a full device is "Disk full", a standard
#    output that is not there "I/O error 105" with the system's words for it, each with exit
#    status 1; a pipe whose reader has gone (233 under Wine; Windows gives 232 or 109) ends the
#    program quietly with the status the help names, as on Linux;
#  - the table of the system's error codes (tools/error_codes_test.cpp): each out of the
#    runtime's range, unless it means one of the runtime's codes;
#  - --picture's replacement: only its own leftovers go, a picture where standard output goes
#    is refused with status 2, Ctrl+C removes the new file, and ReplaceFileW's failures leave
#    the old picture or the new one (tools/file_replacement_test.cpp, with the fault seam).
source "$(dirname "$0")/lib.sh"
: "${PNG_PIXELS:?}" "${WINDOWS_CODES_TEST:?}" "${WINDOWS_REPLACEMENT_TEST:?}"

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

step "the same bytes for chosen runs: a start read alike, the true orbit computed alike"
# A tie of two doubles written out in decimal, a fraction at the bound of the denominator, an
# exponent; runs the threads make and runs too long for them, which go line by line.
for options in "--map doubling --start 0.1 --steps 60 --format csv" \
    "--start 1/3 --keys 4 --steps 30 --format csv" \
    "--map half-turn --start 0.500000000000000055511151231257827021181583404541015625 --steps 3 --format csv" \
    "--map doubling --start 2305843009213693951/2305843009213693952 --steps 70 --format csv" \
    "--map doubling --start 1E-18 --steps 70 --format=csv" \
    "--map shift --start 0 --steps 16 --keys 3 --format csv" \
    "--map half-turn --start .7 --steps 1200 --keys 40" \
    "--start 0.3 --steps 6000 --keys 2 --format csv"; do
    # shellcheck disable=SC2086
    "$ORBITS_TRACE" $options >"$WORK/linux.txt"
    # shellcheck disable=SC2086
    windows $options >"$WORK/windows.txt" || fail "$options: exit status $?"
    cmp "$WORK/linux.txt" "$WORK/windows.txt" || fail "$options: the outputs differ"
    [ ! -s "$WORK/windows.err" ] || fail "$options: $(cat "$WORK/windows.err")"
done
"$ORBITS_TRACE" --keys 30 --map doubling --start 1/10 --format csv >"$WORK/linux.csv"
windows --keys 30 --map doubling --start 1/10 --format csv | cat >"$WORK/windows.csv"
cmp "$WORK/linux.csv" "$WORK/windows.csv" || fail "the chosen runs' CSVs differ on a pipe"

step "the same texts for --version and bad arguments"
for options in "--version" "--keys" "--keys -1" "--size 3" "--colour red" \
    "--picture x.png --keys 0" "--format tsv" "--map cubic" "--map" "--start abc" \
    "--start 1.5" "--start 1/0" "--start 1e-30" "--steps 0" "--steps 1000001" \
    "--steps 1640 --picture x.png"; do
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
    "--keys 5 --size 405x40 --format csv" "--steps 5 --map doubling --start .5" \
    "--steps 30 --start 1/3 --keys 2 --format csv" "--steps 1000 --start 0.1 --size 300x200"; do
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

# leftovers: the names the programs give a new picture beside the old, in $WORK.
leftovers() { find "$WORK" -maxdepth 1 -name '.*.orbits-partial-*' -printf '%f '; }

step "--picture over an existing file: replaced by the picture, nothing left beside it"
head -c 7669 /dev/urandom >"$WORK/fig.png"
(cd "$WORK" && windows --keys 1 --picture fig.png >/dev/null) || fail "exit status $?: $(cat "$WORK/windows.err")"
"$ORBITS_TRACE" --keys 1 --picture "$WORK/linux.png" >/dev/null
"$PNG_PIXELS" "$WORK/fig.png" >"$WORK/windows.ppm" || fail "fig.png is no PNG file"
"$PNG_PIXELS" "$WORK/linux.png" >"$WORK/linux.ppm"
cmp -s "$WORK/linux.ppm" "$WORK/windows.ppm" || fail "fig.png is not the picture"
[ -z "$(leftovers)" ] || fail "left beside it: $(leftovers)"

step "--picture over what a killed run left beside it: removed, a person's files kept; NUL written into, not replaced"
head -c 100 /dev/urandom >"$WORK/.fig.png.orbits-partial-Ab12Cd"
echo kept >"$WORK/.fig.png.orbits-backup"
echo kept >"$WORK/.fig.png.orbits-Ab12Cd"
(cd "$WORK" && windows --keys 1 --picture fig.png >/dev/null) || fail "exit status $?: $(cat "$WORK/windows.err")"
[ -z "$(leftovers)" ] || fail "left beside it: $(leftovers)"
[ -f "$WORK/.fig.png.orbits-backup" ] && [ -f "$WORK/.fig.png.orbits-Ab12Cd" ] ||
    fail "a file of a person's was removed"
rm "$WORK/.fig.png.orbits-backup" "$WORK/.fig.png.orbits-Ab12Cd"
"$PNG_PIXELS" "$WORK/fig.png" >/dev/null || fail "fig.png is no PNG file"
(cd "$WORK" && windows --keys 1 --picture NUL >/dev/null) || fail "NUL: exit status $?: $(cat "$WORK/windows.err")"
[ -z "$(find "$WORK" -maxdepth 1 -iname 'nul*')" ] || fail "NUL was made a file"
[ -z "$(leftovers)" ] || fail "NUL: left beside it: $(leftovers)"

step "--picture through a symbolic link: the file it leads to replaced, the link kept; a FIFO written into"
head -c 7669 /dev/urandom >"$WORK/real.png"
ln -s real.png "$WORK/link.png"
(cd "$WORK" && windows --keys 1 --picture link.png >/dev/null) || fail "exit status $?: $(cat "$WORK/windows.err")"
[ "$(readlink "$WORK/link.png")" = real.png ] || fail "the link was replaced"
"$PNG_PIXELS" "$WORK/real.png" >"$WORK/windows.ppm" || fail "real.png is no PNG file"
cmp -s "$WORK/linux.ppm" "$WORK/windows.ppm" || fail "real.png is not the picture"
mkfifo "$WORK/picture.fifo"
cat "$WORK/picture.fifo" >"$WORK/received.png" &
(cd "$WORK" && windows --keys 1 --picture picture.fifo >/dev/null) || fail "FIFO: exit status $?"
wait
[ -p "$WORK/picture.fifo" ] || fail "the FIFO was replaced"
"$PNG_PIXELS" "$WORK/received.png" >"$WORK/windows.ppm" || fail "the FIFO got no PNG file"
cmp -s "$WORK/linux.ppm" "$WORK/windows.ppm" || fail "the FIFO got another picture"
[ -z "$(leftovers)" ] || fail "left beside them: $(leftovers)"

step "--picture cut short by a file size limit: status 1, an existing file kept, a new one not made"
# The limit would end Wine by SIGXFSZ, as it would any program that does not ignore it.
for existing in yes no; do
    rm -f "$WORK/big.png"
    [ "$existing" = no ] || head -c 7669 /dev/urandom >"$WORK/big.png"
    [ "$existing" = no ] || cp "$WORK/big.png" "$WORK/big.old"
    status=0
    (cd "$WORK" && trap '' XFSZ && ulimit -f 2 &&
        windows --keys 1 --size 4000x4000 --picture big.png >/dev/null) || status=$?
    [ "$status" -eq 1 ] || fail "existing file $existing: exit status $status"
    [[ $(cat "$WORK/windows.err") == "orbits-trace: cannot write big.png: "* ]] ||
        fail "existing file $existing: said '$(cat "$WORK/windows.err")'"
    if [ "$existing" = yes ]; then
        cmp -s "$WORK/big.old" "$WORK/big.png" || fail "the existing file changed"
    else
        [ ! -e "$WORK/big.png" ] || fail "a half-written file was left"
    fi
    [ -z "$(leftovers)" ] || fail "existing file $existing: left beside it: $(leftovers)"
done

step "--picture where standard output goes: refused before any work, status 2, the file as it was"
printf 'kept\n' >"$WORK/out.txt"
status=0
(cd "$WORK" && windows --keys 1 --picture out.txt >>out.txt) || status=$?
[ "$status" -eq 2 ] || fail "exit status $status, expected 2"
[ "$(cat "$WORK/windows.err")" = "orbits-trace: --picture out.txt is where standard output goes: it carries the trace" ] ||
    fail "said '$(cat "$WORK/windows.err")'"
[ "$(cat "$WORK/out.txt")" = kept ] || fail "out.txt changed"

step "Ctrl+C during a long run: the new file beside the old one removed, the old one kept"
head -c 7669 /dev/urandom >"$WORK/long.png"
cp "$WORK/long.png" "$WORK/long.old"
mkfifo "$WORK/long.fifo"
# A process group of its own, which the interrupt goes to as a terminal's Ctrl+C does (Wine
# and, for the i686 programs, what runs it); and SIGINT as it is by default, since a job in
# the background starts with it ignored, which Wine would pass on as Ctrl+C ignored.
(cd "$WORK" && exec setsid env --default-signal=INT "$WINE64" "$WINDOWS_TRACE" --keys 100000000 \
    --picture long.png >"$WORK/long.fifo" 2>/dev/null) &
running=$!
exec 7<"$WORK/long.fifo"
head -c 65536 <&7 >/dev/null
[ -n "$(find "$WORK" -maxdepth 1 -name '.long.png.orbits-partial-*')" ] || fail "no new file while it ran"
kill -INT -- "-$running"
cat <&7 >/dev/null
exec 7<&-
wait "$running" || true
[ -z "$(find "$WORK" -maxdepth 1 -name '.long.png.orbits-partial-*')" ] || fail "Ctrl+C left the new file"
cmp -s "$WORK/long.old" "$WORK/long.png" || fail "the old file changed"

step "the file replacement under ReplaceFileW's failures, through the test's fault seam"
mkdir "$WORK/replacement"
(cd "$WORK/replacement" && "$WINE64" "$WINDOWS_REPLACEMENT_TEST") | tr -d '\r' >"$WORK/replacement.txt" ||
    fail "$(cat "$WORK/replacement.txt")"
[ "$(cat "$WORK/replacement.txt")" = PASS ] || fail "$(cat "$WORK/replacement.txt")"

step "the system's error codes: none reads as a runtime error, each with the system's words"
"$WINE64" "$WINDOWS_CODES_TEST" | tr -d '\r' >"$WORK/codes.txt" || fail "$(cat "$WORK/codes.txt")"
[ "$(cat "$WORK/codes.txt")" = PASS ] || fail "$(cat "$WORK/codes.txt")"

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
