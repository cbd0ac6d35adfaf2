#!/usr/bin/env bash
# Installs axe-core, the accessibility audit the page's tests run inside the page, with npm
# from the registry npm is configured for, at the version package-lock.json pins (and checks
# against its hash), into BUILD/node_modules (the set-up of the web tests; once installed,
# it costs nothing).
#   install_axe.sh SOURCE BUILD    SOURCE: the folder of package.json and package-lock.json
set -euo pipefail
source=${1:?usage: install_axe.sh SOURCE BUILD}
build=${2:?usage: install_axe.sh SOURCE BUILD}
if ! command -v npm >/dev/null; then
    echo "FAIL: npm is missing: tools/install-deps web-tests installs it"
    exit 1
fi
mkdir -p "$build"
installed=$build/node_modules/axe-core/axe.min.js
if [ -f "$installed" ] && cmp -s "$source/package-lock.json" "$build/package-lock.json"; then
    echo "axe-core is installed: $installed"
    exit 0
fi
cp "$source/package.json" "$source/package-lock.json" "$build/"
# ci: exactly what the lock file says, or nothing; no install scripts run.
(cd "$build" && npm ci --ignore-scripts --no-audit --no-fund)
ls -l "$installed"
