#!/usr/bin/env bash
# CI's check of make run (.ci/make-run), when the make it runs fails before the window shows:
# it fails with the reason, and ends make's whole process group, not make alone. What make
# started (here a child that would sleep for 17 minutes) is gone when it returns.
#
#   make_run_group_test.sh SOURCE_DIR     (X_TOOL and ORBITS_TRACE in the environment)
set -euo pipefail
source_dir=${1:?usage: make_run_group_test.sh SOURCE_DIR}
: "${X_TOOL:?}" "${ORBITS_TRACE:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

status=0
# shellcheck disable=SC2016
"$source_dir/.ci/make-run" "$X_TOOL" "$ORBITS_TRACE" \
    bash -c 'sleep 1000 & echo $! >"$0"; exit 3' "$work/child" >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -eq 1 ] || fail ".ci/make-run ended with status $status, not 1"
grep -q 'make run ended (status 3) before the window showed' "$work/out" ||
    fail ".ci/make-run did not say that make run ended first"
[ -s "$work/child" ] || fail "the command's child never started"
child=$(cat "$work/child")
if kill -0 "$child" 2>/dev/null; then
    kill "$child"
    fail "the child that make run started still runs after .ci/make-run returned"
fi
echo "PASS: .ci/make-run failed with the reason and ended what make run had started"
