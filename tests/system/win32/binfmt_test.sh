#!/usr/bin/env bash
# What tools/wine32 leaves on the machine: its binfmt_misc entry for i386 programs is there
# only while one of its commands runs (and only when the kernel cannot run i386 programs
# itself), and goes when the last one ends, however it ended; no other entry changes.
#
#   binfmt_test.sh           as whoever runs it (root registers; a user needs a root hold)
#   binfmt_test.sh user      as `nobody`, without root or sudo (run as root; 77 when it cannot)
#
# Needs WINE32 (tools/wine32) in the environment, and its cache set up (windows_i686_runner).
set -euo pipefail
# No entries where binfmt_misc is not mounted (a chroot's fresh /proc, until tools/wine32
# mounts it for its entry): an empty list, not the pattern itself.
shopt -s nullglob
wine32=${WINE32:?}
cache=${ORBITS_WINE32_CACHE:-/var/cache/orbits-wine32}
binfmt=/proc/sys/fs/binfmt_misc
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "SKIP: $*"
    exit 77
}

[ -e "$binfmt/status" ] || [ -x "$cache/probe-i386" ] || skip "no binfmt_misc here"
# The kernel runs i386 programs itself: then no entry may ever be made.
native=false
! "$cache/probe-i386" 2>/dev/null || native=true

# "NAME interpreter" for the entries whose interpreter is in this cache: tools/wine32's own.
ours() {
    local entry
    for entry in "$binfmt"/*; do
        case "${entry##*/}" in register | status) continue ;; esac
        ! grep -q "^interpreter $cache/" "$entry" 2>/dev/null ||
            echo "${entry##*/} $(sed -n 's/^interpreter //p' "$entry")"
    done
}
# Every other entry, with what it holds.
others() {
    local entry
    for entry in "$binfmt"/*; do
        case "${entry##*/}" in register | status) continue ;; esac
        grep -q "^interpreter $cache/" "$entry" 2>/dev/null || { echo "== ${entry##*/}"; cat "$entry"; }
    done 2>/dev/null
}
# Returns once no watcher holds the entry: its lock is free.
watcher_ended() {
    timeout 60 flock -s "$cache/binfmt.watch" true ||
        fail "tools/wine32's watcher still runs 60 s after $1"
}
expect_none() {
    watcher_ended "$1"
    [ -z "$(ours)" ] || fail "after $1, binfmt_misc still holds: $(ours)"
}
expect_entry() {
    local held
    held=$(ours)
    if $native; then
        [ -z "$held" ] || fail "the kernel runs i386 programs itself, yet $1 registered: $held"
    else
        { [ "$(wc -l <<<"$held")" -eq 1 ] && [ "${held#* }" = "$cache/qemu/qemu-i386" ]; } ||
            fail "while $1, binfmt_misc holds not one entry for $cache/qemu/qemu-i386: '$held'"
        grep -q '^flags: .*F' "$binfmt/${held%% *}" || fail "the entry lacks the F flag"
    fi
}
# hold NAME [RUNNER...]: tools/wine32 --hold in the background, once it says that it holds.
hold() {
    local name=$1
    shift
    "$@" "$wine32" --hold 2>"$work/$name.err" &
    pids+=($!)
    timeout 120 bash -c "until grep -q 'i386 programs run here' '$work/$name.err'; do sleep 0.1; done" ||
        fail "tools/wine32 --hold did not start: $(cat "$work/$name.err")"
}

if [ "${1:-}" = user ]; then
    [ "$(id -u)" -eq 0 ] || skip "the user's case is run as root, which makes the user's hold"
    ! command -v sudo >/dev/null || skip "this machine has sudo, which would ask nobody's password"
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    "${as_nobody[@]}" test -x "$wine32" ||
        skip "nobody cannot reach $wine32 (a folder above the checkout is closed to others)"
    $native && skip "the kernel runs i386 programs itself, so a user needs no root here"
    expect_none "the tests before"
    # Without a hold, the one line that says what needs root and what to run.
    status=0
    "${as_nobody[@]}" "$wine32" --version >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "without root, tools/wine32 ended with status $status"
    { [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'needs root.*as root, run: .*--hold$' "$work/err"; } ||
        fail "without root, not one line naming what to run as root: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "without root, it wrote: $(cat "$work/out")"
    [ -z "$(ours)" ] || fail "nobody's refused run left an entry: $(ours)"
    # With root's hold, Wine runs as nobody: the file a Windows program writes is nobody's.
    hold root
    chown nobody "$work"
    (cd "$work" && "${as_nobody[@]}" env HOME="$work" WINEPREFIX="$work/prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" DISPLAY= \
        "$wine32" cmd /c 'echo made> made.txt' >"$work/out" 2>"$work/err") ||
        fail "Wine did not run as nobody: $(tail -n 5 "$work/err")"
    "${as_nobody[@]}" "$wine32" --server -k 2>/dev/null || true
    [ "$(stat -c %U "$work/made.txt" 2>/dev/null)" = nobody ] ||
        fail "the file Wine wrote for nobody is not nobody's: $(ls -l "$work/made.txt" 2>&1)"
    kill "${pids[-1]}"
    wait "${pids[-1]}" || true
    expect_none "root's hold ended"
    echo "PASS: without root, one line names what to run as root; with it, Wine runs as nobody"
    exit 0
fi

before=$(others)
# What the i686 tests left (this test runs after them): nothing.
expect_none "the tests before"

# A run that ended well, and one that failed.
version=$("$wine32" --version) || fail "tools/wine32 --version failed"
[[ $version == wine-* ]] || fail "tools/wine32 --version said: $version"
expect_none "tools/wine32 --version ended"
! "$wine32" --server --no-such-option >/dev/null 2>&1 || fail "wineserver took an unknown option"
expect_none "a failed tools/wine32 run ended"

# Two at once: the entry stays while one of them runs, and goes with the last.
hold first
expect_entry "tools/wine32 --hold runs"
hold second
# (A background job ignores SIGINT: HUP, as when its terminal closes.)
kill -HUP "${pids[0]}"
wait "${pids[0]}" || true
"$wine32" --version >/dev/null || fail "tools/wine32 did not run beside a hold"
expect_entry "the second hold runs after the first ended"
kill -TERM "${pids[1]}"
wait "${pids[1]}" || true
expect_none "the last hold ended"

# Killed outright: the kernel drops its lock, and the watcher the entry.
hold killed
kill -KILL "${pids[2]}"
wait "${pids[2]}" 2>/dev/null || true
expect_none "a hold was killed"

[ "$(others)" = "$before" ] || fail "another binfmt_misc entry changed: before:
$before
after:
$(others)"
if $native; then
    echo "PASS: the kernel runs i386 programs itself, and tools/wine32 made no entry"
else
    echo "PASS: the entry was there only while tools/wine32 ran, and went with the last run"
fi
