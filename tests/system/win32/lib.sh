# Shared by the Windows tests in bash (sourced): the Windows programs run under Wine, in the
# prefix that the set-up test made; a failure says why, with what the test kept. The window
# is driven by wine_driver.py, which starts an X server of its own.
#
# Needs in the environment: WINDOWS_TRACE and WINDOWS_PROBE (the x86-64 Windows programs),
# WINE64, WINESERVER and WINEPREFIX, and ORBITS_TRACE (the Linux reference).
#
# The tests share one prefix, so they run one at a time, and each leaves no Wine process
# behind: the next one starts a wineserver of its own.

set -euo pipefail
: "${WINDOWS_TRACE:?}" "${WINDOWS_PROBE:?}" "${WINE64:?}" "${WINESERVER:?}" "${WINEPREFIX:?}"
: "${ORBITS_TRACE:?}"
# Quiet, and without the downloads Wine offers for .NET and HTML rendering.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

WORK=$(mktemp -d)

stop_wine() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
}
stop_wine  # a test that was killed may have left its processes
cleanup() {
    stop_wine
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
# Told to end (ctest's timeout, Ctrl+C): the clean-up above still runs, and ends the Wine
# processes the test started.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# One server for the whole test: Wine would stop it seconds after each program ends, and
# start it (and its services) again, some two seconds, for the next.
"$WINESERVER" -p

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

step() { echo "--- $*"; }
