#!/usr/bin/env bash
# The Debian package as a user gets it: the one `make package` leaves in the Release build,
# checked with lintian and desktop-file-validate; the README's pages and pictures must be in
# it, and the pictures up to date. Installing it changes the machine's packages, so that part
# runs only when asked: with ORBITS_TEST_INSTALL_PACKAGE=1 (CI sets it on its fresh machine),
# as root, it is installed with dpkg, run from /usr/bin and removed again.
#
# Usage: package_test.sh SOURCE_DIR RELEASE_BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "--- $*"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step "the package make package built"
debs=("$build"/orbits_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $build: \`make package\` builds it (make test does first)"
[ ${#debs[@]} -eq 1 ] || fail "more than one package in $build: ${debs[*]}"
deb=${debs[0]}
echo "$deb"
version=$(dpkg-deb -f "$deb" Version)
window=$(sed -n 's/^ORBITS_WINDOW:BOOL=//p' "$build/CMakeCache.txt")
[ "$window" = ON ] || [ "$window" = OFF ] || fail "$build/CMakeCache.txt does not say ORBITS_WINDOW"

step "the files a user needs are in it"
dpkg-deb -c "$deb" | awk '{ print $1, $NF }' >"$work/contents"
expected=(
    "-rwxr-xr-x ./usr/bin/orbits-trace"
    "-rw-r--r-- ./usr/share/man/man1/orbits-trace.1.gz"
    "-rw-r--r-- ./usr/share/doc/orbits/copyright"
    "-rw-r--r-- ./usr/share/doc/orbits/changelog.gz"
    "-rw-r--r-- ./usr/share/doc/orbits/README.md"
)
if [ "$window" = ON ]; then
    expected+=(
        "-rwxr-xr-x ./usr/bin/orbits"
        "-rw-r--r-- ./usr/share/man/man1/orbits.1.gz"
        "-rw-r--r-- ./usr/share/applications/orbits.desktop"
        "-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/orbits.png"
    )
fi
for entry in "${expected[@]}"; do
    grep -qxF -- "$entry" "$work/contents" || fail "not in the package: $entry"
done
depends=$(dpkg-deb -f "$deb" Depends)
# Debian 13 names some of these libraries with a t64 suffix (its 64-bit time move).
for library in libc6 libpng16-16 libstdc++6 $([ "$window" = ON ] && echo libfltk1.3 libx11-6); do
    found=false
    for name in "$library" "${library}t64"; do
        [[ ", $depends," != *", $name "* && ", $depends," != *", $name,"* ]] || found=true
    done
    $found || fail "Depends lacks $library (or ${library}t64): $depends"
done
[ "$("$build/src/orbits-trace" --version)" = "orbits-trace $version" ] ||
    fail "orbits-trace --version says '$("$build/src/orbits-trace" --version)', the package $version"

step "lintian: no errors, and the programs hardened as Debian expects"
# lintian warns on stderr when run as root; only its report matters here.
lintian --pedantic --display-info "$deb" >"$work/lintian" 2>/dev/null || true
cat "$work/lintian"
! grep -q '^E: ' "$work/lintian" || fail "lintian reports errors"
# Checked buffer functions (_FORTIFY_SOURCE) and a relocation table bound at start-up.
! grep -E ' hardening-no-(bindnow|fortify-functions|relro|pie)( |$)' "$work/lintian" ||
    fail "lintian finds programs without the hardening flags"

step "the desktop entry is valid, in one main category, and names the program and its icon"
desktop=$source_dir/packaging/orbits.desktop
# Its hints too: an entry in two main categories shows twice in some menus.
validation=$(desktop-file-validate "$desktop") || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
grep -qx 'Exec=orbits' "$desktop" && grep -qx 'Icon=orbits' "$desktop" &&
    grep -qx 'Terminal=true' "$desktop" || fail "the desktop entry does not start orbits in a terminal with its icon"

step "the README's pages and pictures are beside it, the pictures what the programs draw today"
# The README links into docs/, whose pages link only among themselves and back to the README
# (the docs test checks that), so with all of docs/ beside it every link works here too.
grep -q '](docs/[^)]*\.png)' "$source_dir/README.md" || fail "the README shows no pictures"
grep -q '](docs/[^)]*\.md)' "$source_dir/README.md" || fail "the README links to no page"
for file in "$source_dir"/docs/*.md "$source_dir"/docs/*.png; do
    file=docs/${file##*/}
    grep -qxF -- "-rw-r--r-- ./usr/share/doc/orbits/$file" "$work/contents" ||
        fail "$file is not in the package beside the README"
done
keys=1
for map in half-turn doubling shift; do
    "$build/src/orbits-trace" --keys $keys --picture "$work/$map.png" >/dev/null
    cmp -s "$work/$map.png" "$source_dir/docs/$map.png" ||
        fail "docs/$map.png is not the picture of $keys keys: run tools/readme-pictures"
    keys=$((keys + 1))
done

if [ "${ORBITS_TEST_INSTALL_PACKAGE:-0}" != 1 ]; then
    echo "SKIP the installation with dpkg: it changes this machine's packages, so it runs only" \
        "with ORBITS_TEST_INSTALL_PACKAGE=1 (as CI sets it)"
    echo "PASS"
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP the installation with dpkg: it needs root (this runs as $(id -un))"
    echo "PASS"
    exit 0
fi

step "installed with dpkg"
# One installation at a time, also across work trees on one machine: dpkg has a single
# database, and another test's package would replace this one under it.
exec 9>/tmp/orbits-package-test.lock
flock --timeout 300 9 || fail "another package test holds the lock"
installed_before=false
if dpkg-query -W -f='${Status}' orbits 2>/dev/null | grep -q 'install ok installed'; then
    installed_before=true
    echo "orbits $(dpkg-query -W -f='${Version}' orbits) was installed before; it is replaced and left so"
fi
remove() {
    $installed_before || dpkg -r orbits >/dev/null || echo "dpkg -r orbits failed" >&2
    rm -rf "$work"
}
trap remove EXIT
# dpkg takes no waiting option: another package manager running on the machine holds its lock
# for a while.
for tries in $(seq 60); do
    dpkg -i "$deb" >"$work/dpkg.log" 2>&1 && break
    grep -q 'lock' "$work/dpkg.log" || { cat "$work/dpkg.log"; fail "dpkg -i"; }
    sleep 2
done
[ "$(dpkg-query -W -f='${Status} ${Version}' orbits)" = "install ok installed $version" ] ||
    { cat "$work/dpkg.log"; fail "orbits $version is not installed"; }

step "the installed orbits-trace writes the same bytes as the one built"
[ "$(command -v orbits-trace)" = /usr/bin/orbits-trace ] || fail "orbits-trace is not /usr/bin's"
cmp <(/usr/bin/orbits-trace --keys 1) <("$build/src/orbits-trace" --keys 1) ||
    fail "/usr/bin/orbits-trace --keys 1 differs from the built one"

step "the manual pages"
pages=(orbits-trace)
[ "$window" = ON ] && pages+=(orbits)
# A minimal system may tell dpkg to leave out manual pages; then there are none to find.
if grep -qs '^path-exclude=\?/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
    echo "SKIP: dpkg here leaves out /usr/share/man"
else
    for page in "${pages[@]}"; do
        [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page: $(man -w "$page" 2>&1)"
    done
fi

if [ "$window" = ON ]; then
    step "the menu entry and its icon; the window program starts"
    desktop-file-validate /usr/share/applications/orbits.desktop ||
        fail "the installed desktop entry is not valid"
    cmp /usr/share/icons/hicolor/32x32/apps/orbits.png "$build/packaging/orbits.png" ||
        fail "the installed icon is not the one orbits-icon draws"
    file /usr/share/icons/hicolor/32x32/apps/orbits.png | grep -q 'PNG image data, 32 x 32' ||
        fail "the icon is not a 32 x 32 PNG"
    # Without a display it gets as far as opening one: its libraries are all there.
    status=0
    message=$(env -u DISPLAY /usr/bin/orbits 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 1 ] && [ "$message" = "orbits: cannot open the X display (DISPLAY is not set)" ] ||
        fail "/usr/bin/orbits without a display: status $status, '$message'"
fi
echo "PASS"
