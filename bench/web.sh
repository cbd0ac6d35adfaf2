#!/usr/bin/env bash
# The page in headless Chromium: the time from navigation to the first interactive frame and
# the time of one key inside the page, side by side in one run, each next to a baseline
# measured in the same browser (the HTML parsed; a key that types nothing).
#
#   bench/web.sh [PAGE] [LOADS]      (PAGE defaults to build/web/orbits.html, from make web)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=${1:-build/web/orbits.html}
loads=${2:-20}
[ -f "$page" ] || { echo "web.sh: $page is missing; run make web first" >&2; exit 1; }
# Debian's python3, for which python3-selenium is installed; the browser is the tests' own
# (tests/support/orbits_testing).
PYTHONPATH=$here/../tests/support exec /usr/bin/python3 -B "$here/web_bench.py" "$page" "$loads"
