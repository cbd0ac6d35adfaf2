# Shared by the Windows tests (sourced): the Windows programs run under Wine, in the prefix
# that the set-up test made, on a virtual X server of the test's own. On top of the X helpers
# (tests/support/x_display.sh), which start the server, type, take screenshots, find the
# error box and compare the trace and the pixels with the Linux orbits-trace.
#
# Needs in the environment: WINDOWS_ORBITS, WINDOWS_TRACE and WINDOWS_PROBE (the x86-64
# Windows programs), WINE64, WINESERVER and WINEPREFIX, and ORBITS_TRACE and X_TOOL (Linux
# programs, the reference and the X tool).
#
# The tests share one prefix, so they run one at a time, and each leaves no Wine process
# behind: the next one starts a wineserver of its own, on its own display.

: "${WINDOWS_ORBITS:?}" "${WINDOWS_TRACE:?}" "${WINDOWS_PROBE:?}" "${WINE64:?}" "${WINESERVER:?}"
: "${WINEPREFIX:?}"
export ORBITS=$WINDOWS_ORBITS
source "$(dirname "${BASH_SOURCE[0]}")/../../support/x_display.sh"
# Quiet, and without the downloads Wine offers for .NET and HTML rendering.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

stop_wine() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
}
stop_wine  # a test that was killed may have left its processes
trap 'stop_wine; cleanup' EXIT
# One server for the whole test: Wine would stop it seconds after each program ends, and
# start it (and its services) again, some two seconds, for the next.
"$WINESERVER" -p

# WINE: the command that runs a Windows program; a virtual desktop puts explorer in front.
WINE=("$WINE64")

# start_windows SCREEN DPI [KEYSYM...]: the X server, and the system's resolution for Wine
# (LogPixels), set for every test since the prefix is shared. The keysyms get keycodes of
# their own first (the X tool's bind): Wine reads the keyboard's layout once, as it starts.
start_windows() {
    start_x "$1" "$2"
    [ $# -le 2 ] || "$X_TOOL" bind "${@:3}"
    "$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f \
        >/dev/null || fail "cannot set LogPixels"
}

# use_virtual_desktop SIZE: run the programs in a Wine desktop of that size, where Wine
# manages the windows itself, as Windows does: an X server without a window manager keeps a
# window at the size it was mapped with, and a window manager keeps a window of fixed size
# from being maximized.
use_virtual_desktop() { WINE=("$WINE64" explorer "/desktop=orbits,$1"); }

# probe ARGUMENTS...: orbits-win-probe, which reports what Windows knows; one that does not
# answer within a while fails.
probe() { timeout 30 "${WINE[@]}" "$WINDOWS_PROBE" "$@"; }

# probe_value NAME [ARGUMENTS...]: the value of one line of `probe window` (or of the probe
# command given).
probe_value() {
    local name=$1
    shift
    [ $# -gt 0 ] || set -- window
    probe "$@" | tr -d '\r' | sed -n "s/^$name //p"
}

# expect_probe NAME VALUE [ARGUMENTS...]: that line says VALUE.
expect_probe() {
    local name=$1 value=$2 shown
    shift 2
    shown=$(probe_value "$name" "$@")
    [ "$shown" = "$value" ] || fail "$name is '$shown', expected '$value'"
}

# launch_windows STDOUT [START-OPTIONS...]: orbits.exe with its standard output on STDOUT (a
# path, or "closed"), started through `start` with those options when given; waits for the
# window and gives it the keyboard (window lib: ORBITS_PID, WID).
launch_windows() {
    local stdout=$1
    shift
    if [ $# -gt 0 ]; then
        # start takes the program by its Windows path; a fresh prefix maps drive Z: to /.
        run_orbits "$stdout" "${WINE[@]}" start /b /wait "$@" "Z:${WINDOWS_ORBITS//\//\\}"
    else
        run_orbits "$stdout" "${WINE[@]}" "$WINDOWS_ORBITS"
    fi
}
