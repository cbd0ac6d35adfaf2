#!/usr/bin/env bash
# The Wine prefix the Windows tests share: `prefix.sh create` makes a fresh one (nothing a
# former run or the user's own Wine left behind can change what the tests see), and
# `prefix.sh remove` takes it away again once they have run.
# Needs WINE64, WINESERVER and WINEPREFIX in the environment.
set -euo pipefail
: "${WINE64:?}" "${WINESERVER:?}" "${WINEPREFIX:?}"
export WINEPREFIX WINEDEBUG=-all
# Offline and quiet: no offer to download .NET or the HTML engine, no menu entries or file
# associations written into the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true
rm -rf "$WINEPREFIX"
case "${1:-}" in
    create)
        # No display: there is nothing to show while the prefix is made. The 32-bit half
        # of the set-up fails on a machine without 32-bit support, which the tests do not use.
        env -u DISPLAY "$WINE64" wineboot --init 2> >(grep -v 'syswow64' >&2)
        # The registry reaches the disk when the server ends.
        "$WINESERVER" -w
        [ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL: no prefix made in $WINEPREFIX"; exit 1; }
        echo "a fresh prefix in $WINEPREFIX"
        ;;
    remove) echo "removed $WINEPREFIX" ;;
    *)
        echo "usage: prefix.sh create | remove" >&2
        exit 2
        ;;
esac
