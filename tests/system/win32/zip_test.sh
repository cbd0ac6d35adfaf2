#!/usr/bin/env bash
# The zip files for users, orbits-VERSION-win32.zip (i686) and -win64.zip (x86-64), as make
# windows leaves them: each a folder of that name with the two programs, a README.txt for a
# Windows user (CR LF, the programs and how to start them from a console, where the pages
# are), the pages and pictures under docs (every link of theirs works in the unpacked folder),
# and the licence with the notice of the threads library linked into the programs, nothing
# else; the programs in them run (the 64-bit ones, under Wine) and give the trace of the Linux
# orbits-trace.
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
        printf '%s\n' "$folder/" "$folder/LICENSE.txt" "$folder/README.txt" \
            "$folder/orbits-trace.exe" "$folder/orbits.exe" "$folder/docs/"
        (cd "$ORBITS_SOURCE_DIR" && ls docs/*.md docs/*.png) | sed "s|^|$folder/|"
    } | sort >"$WORK/expected-list"
    diff "$WORK/expected-list" "$WORK/list" || fail "$zip holds other files"
    (cd "$WORK" && cmake -E tar xf "$zip")
    readme=$WORK/$folder/README.txt
    # Every line ends in CR LF: no line feed without its carriage return, and none alone.
    [ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] && [ "$(wc -l <"$readme")" -gt 10 ] ||
        fail "README.txt does not end every line with CR LF"
    [ "$(tr -cd '\r' <"$readme" | wc -c)" -eq "$(wc -l <"$readme")" ] ||
        fail "README.txt has a carriage return that ends no line"
    tr -d '\r' <"$readme" >"$WORK/readme.txt"
    for line in "^orbits $ORBITS_VERSION for Windows\$" "^  orbits.exe\$" \
        "^  orbits-trace.exe --keys 3 --picture last.png\$" 'docs\\windows.md'; do
        grep -q -- "$line" "$WORK/readme.txt" || fail "README.txt lacks $line"
    done
    ! grep -n -w -e make -e apt -e apt-get -e Debian -e build "$WORK/readme.txt" ||
        fail "README.txt speaks of building on Linux"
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
# The window, and a key's run in it: a case of the Windows window's driver.
/usr/bin/python3 -B "$(dirname "$0")/wine_driver.py" first_key \
    "$WORK/orbits-$ORBITS_VERSION-win64/orbits.exe" || fail "the zipped orbits.exe, above"
echo "PASS"
