#!/usr/bin/env bash
# The pictures of the module graph in the README and the pages under docs/ against the graph
# itself, src/modules.txt. A picture is a code block's lines of the form "MODULE -> A, B"
# (several to a line; words without an arrow are labels): each
# module a page draws must have exactly the arrows of its line in the table, every module drawn
# or pointed to must be one of the table, and the README draws every module that uses another.
# It first shows that it reports a picture that disagrees, on a copy that has one.
#   module_graph_docs_test.sh ROOT     (ROOT is the checkout's top)
set -euo pipefail
root=${1:?usage: module_graph_docs_test.sh ROOT}
root=$(cd "$root" && pwd)

declare -A uses=()
while IFS='|' read -r module used _; do
    uses[$module]=$used
done < <(cmake -DTABLE="$root/src/modules.txt" -P "$root/cmake/module_graph.cmake")

# arrows PAGE: "MODULE|A B" for each arrow of its code blocks, the targets sorted.
arrows() {
    awk '/^```/ { code = !code; next } code' "$1" |
        grep -oE '[A-Za-z/]+ *-> *[A-Za-z/]+( *, *[A-Za-z/]+)*' |
        sed 's/ *-> */|/' | while IFS='|' read -r module targets; do
        echo "$module|$(tr ',' '\n' <<<"$targets" | tr -d ' ' | sort | tr '\n' ' ' | sed 's/ $//')"
    done || true
}

# check ROOT: one line per disagreement, none when every picture agrees with the table.
check() {
    local page module targets expected
    for page in "$1"/README.md "$1"/docs/*.md; do
        declare -A drawn=()
        while IFS='|' read -r module targets; do
            drawn[$module]=1
            if [ -z "${uses[$module]+known}" ]; then
                echo "FAIL: ${page#"$1"/} draws $module, which is no module of src/modules.txt"
                continue
            fi
            expected=$(tr ' ' '\n' <<<"${uses[$module]}" | sort | tr '\n' ' ' | sed 's/ $//')
            [ "$targets" = "$expected" ] ||
                echo "FAIL: ${page#"$1"/} draws $module -> $targets; src/modules.txt has $module -> $expected"
        done < <(arrows "$page")
        if [ "$page" = "$1/README.md" ]; then
            for module in "${!uses[@]}"; do
                [ -z "${uses[$module]}" ] || [ -n "${drawn[$module]:-}" ] ||
                    echo "FAIL: README.md does not draw $module -> ${uses[$module]}"
            done
        fi
        unset drawn
    done | sort
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs"
cp "$root/README.md" "$work/"
cp "$root"/docs/*.md "$work/docs/"
sed -i 's/\(png *-> runtime\)/\1, system/; s/^\(window *-> system\), runtime/\1/' "$work/README.md"
faults=$(check "$work")
expected="FAIL: README.md draws png -> runtime system; src/modules.txt has png -> runtime
FAIL: README.md draws window -> system; src/modules.txt has window -> runtime system"
if [ "$faults" != "$expected" ]; then
    printf 'FAIL: the check does not report the faults it was shown:\n%s\n' "$faults"
    exit 1
fi

faults=$(check "$root")
if [ -n "$faults" ]; then
    echo "$faults"
    exit 1
fi
pictures=0
for page in "$root"/README.md "$root"/docs/*.md; do
    [ -z "$(arrows "$page")" ] || pictures=$((pictures + 1))
done
echo "PASS: every picture of the module graph is src/modules.txt's (pages with one: $pictures)"
