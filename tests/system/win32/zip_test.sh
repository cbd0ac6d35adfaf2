#!/usr/bin/env bash
# The zip files for users, orbits-VERSION-win32.zip (i686) and -win64.zip (x86-64): each a
# folder of that name with the two programs, the README with the pages and pictures its links
# lead to (so that every link works in the unpacked folder), and the licence with the notice
# of the threads library linked into the programs, nothing else; the programs in them run
# (the 64-bit ones, under Wine) and give the trace of the Linux orbits-trace.
source "$(dirname "$0")/lib.sh"
: "${WINDOWS_BUILDS:?}" "${ORBITS_VERSION:?}" "${ORBITS_SOURCE_DIR:?}"

read -r -a builds <<<"$WINDOWS_BUILDS"
names=(win32 win64)
for i in "${!builds[@]}"; do
    folder="orbits-$ORBITS_VERSION-${names[$i]}"
    zip="${builds[$i]}/$folder.zip"
    step "$zip"
    [ -f "$zip" ] || fail "no $zip"
    cmake -E tar tf "$zip" | sort >"$WORK/list"
    {
        printf '%s\n' "$folder/" "$folder/LICENSE.txt" "$folder/README.md" \
            "$folder/orbits-trace.exe" "$folder/orbits.exe" "$folder/docs/"
        (cd "$ORBITS_SOURCE_DIR" && ls docs/*.md docs/*.png) | sed "s|^|$folder/|"
    } | sort >"$WORK/expected-list"
    diff "$WORK/expected-list" "$WORK/list" || fail "$zip holds other files"
    (cd "$WORK" && cmake -E tar xf "$zip")
    cmp "$ORBITS_SOURCE_DIR/README.md" "$WORK/$folder/README.md" || fail "not the README"
    head -n 1 "$WORK/$folder/LICENSE.txt" | grep -q "^Copyright .* orbits developers$" ||
        fail "the licence names no copyright holder"
    grep -q "^Permission is hereby granted, free of charge" "$WORK/$folder/LICENSE.txt" ||
        fail "no licence text"
    grep -q "^Copyright (c) 2011-2016 mingw-w64 project$" "$WORK/$folder/LICENSE.txt" ||
        fail "no notice for the threads library in the programs"
    # Every link of the README and its pages leads to a file in the unpacked folder.
    bash "$ORBITS_SOURCE_DIR/tests/docs/docs_test.sh" "$WORK/$folder" --links-only ||
        fail "links that lead nowhere in the unpacked folder"
done

step "the 64-bit programs from the zip run"
"$ORBITS_TRACE" --keys 3 >"$WORK/linux.txt"
"$WINE64" "$WORK/orbits-$ORBITS_VERSION-win64/orbits-trace.exe" --keys 3 >"$WORK/windows.txt"
cmp "$WORK/linux.txt" "$WORK/windows.txt" || fail "the zipped orbits-trace.exe gives another trace"
start_windows 1280x1024x24 96
ORBITS=$WORK/orbits-$ORBITS_VERSION-win64/orbits.exe
run_orbits "$WORK/trace.txt" "$WINE64" "$ORBITS"
keys a
expect_picture 1
close_window
expect_exit 0
expect_trace "$WORK/trace.txt" 1
echo "PASS"
