#!/usr/bin/env bash
# What a user builds is what the tests test: the Windows programs and their zip files, the
# page and the Debian package are those the Makefile's commands leave under build/, and make
# test runs those commands first. A test of them run on its own (ctest) when they were never
# built fails here, saying which command builds them.
#   made_by.sh "make COMMAND" FILE...
set -euo pipefail
command=${1:?usage: made_by.sh COMMAND FILE...}
shift
missing=()
for file in "$@"; do
    [ -f "$file" ] || missing+=("$file")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL: not built: ${missing[*]}: \`$command\` builds them (make test does so first)"
    exit 1
fi
ls -l "$@"
