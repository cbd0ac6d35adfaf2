#!/usr/bin/env bash
# The README and the pages under docs/ as a reader meets them, here and where they are
# installed beside each other (the package's /usr/share/doc/orbits):
#   - every relative link leads to a file; a page's links stay within docs/ or lead back to the
#     README, since nothing else of the source tree is installed beside them;
#   - every page is linked from the README, and every picture is shown somewhere;
#   - the README stays short: at most 200 lines, a picture and the commands to the window in its
#     first 25, make check beside make test in its first 60;
#   - LICENSE holds the licence that packaging/copyright gives the package, and CITATION.cff
#     cites the project's version (CMakeLists.txt) under the MIT licence.
#   docs_test.sh ROOT     (ROOT is the checkout's top)
#   docs_test.sh FOLDER --links-only     (the links alone, where the pages are unpacked)
set -euo pipefail
root=${1:?usage: docs_test.sh ROOT [--links-only]}
links_only=${2:-}
cd "$root"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# links FILE: the targets of its Markdown links and pictures, outside code blocks, without
# an #anchor; web addresses left out.
links() {
    awk '/^```/ { code = !code; next } !code' "$1" | grep -o '](\([^)]*\))' |
        sed 's/^](//; s/)$//; s/#.*//' | grep -v -e '^[a-z]*:' -e '^$' || true
}

# Unpacked elsewhere, the pages may come with a README of another kind (the Windows zip's
# README.txt), which the pages' links must still reach.
pages=(docs/*.md)
readme=README.md
if [ ! -f README.md ] && [ "$links_only" = --links-only ]; then
    readme=README.txt
else
    pages=(README.md "${pages[@]}")
fi
declare -A linked
for page in "${pages[@]}"; do
    folder=$(dirname "$page")
    while IFS= read -r target; do
        file=$(realpath -m --relative-to=. "$folder/$target")
        linked[$file]=1
        [ -f "$file" ] || fail "$page links to $target, which is not a file"
        if [ "$page" != README.md ] && [[ $file != docs/* ]] && [ "$file" != "$readme" ]; then
            fail "$page links to $target, outside docs/: not installed beside the pages"
        fi
    done < <(links "$page")
done
if [ "$links_only" = --links-only ]; then
    [ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
    echo "PASS: every link of ${#pages[@]} pages leads to a file"
    exit 0
fi
while IFS= read -r target; do
    readme_links+=" $target "
done < <(links README.md)
for page in docs/*.md; do
    [[ ${readme_links:-} == *" $page "* ]] || fail "the README does not link to $page"
done
for picture in docs/*.png; do
    [ -n "${linked[$picture]:-}" ] || fail "$picture is shown on no page"
done

lines=$(wc -l <README.md)
[ "$lines" -le 200 ] || fail "the README has $lines lines, more than 200: move some to docs/"
# A reader who stops after the first screen has seen a picture and the commands to the window,
# and one who reads on finds the quick loop beside the full one.
first_line() { grep -n -m 1 -e "$1" README.md | cut -d: -f1 || true; }
for what in '](docs/[^)]*\.png)' '^make run' '^tools/install-deps make'; do
    line=$(first_line "$what")
    [ -n "$line" ] && [ "$line" -le 25 ] || fail "the README's first 25 lines lack $what"
done
line=$(first_line '^make check')
[ -n "$line" ] && [ "$line" -le 60 ] && [ "$(first_line '^make test')" = "$((line + 1))" ] ||
    fail "the README's first 60 lines lack make check, beside make test"

# The licence text of packaging/copyright: its lines indented by one blank, " ." for an empty
# line, after the stand-alone "License: NAME" paragraph's first line.
expected=$(awk '/^License: [^ ]+$/ { text = ""; on = 1; next }
    on && /^ \.$/ { text = text "\n"; next }
    on && /^ / { text = text substr($0, 2) "\n"; next }
    { on = 0 }
    END { printf "%s", text }' packaging/copyright)
holder=$(sed -n 's/^Copyright: \(.*\)$/Copyright \1/p' packaging/copyright | head -n 1)
[ -n "$expected" ] && [ -n "$holder" ] || fail "packaging/copyright has no licence text"
[ "$(cat LICENSE)" = "$(printf '%s\n\n%s' "$holder" "$expected")" ] ||
    fail "LICENSE is not '$holder' and the licence text of packaging/copyright"

# CITATION.cff cites this version, under the licence LICENSE holds, in the format's 1.2.0.
project_version=$(sed -n 's/^project(orbits VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$project_version" ] || fail "CMakeLists.txt names no project version"
grep -qx "version: \"$project_version\"" CITATION.cff ||
    fail "CITATION.cff does not cite version \"$project_version\", the project's"
grep -qx 'cff-version: 1.2.0' CITATION.cff || fail "CITATION.cff is not of cff-version 1.2.0"
# Debian names the MIT licence Expat; SPDX, which the format takes, names it MIT.
grep -qx 'License: Expat' packaging/copyright && grep -qx 'license: MIT' CITATION.cff ||
    fail "CITATION.cff does not give the licence of packaging/copyright (Expat: MIT)"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "PASS: ${#pages[@]} pages, ${#linked[@]} linked files"
