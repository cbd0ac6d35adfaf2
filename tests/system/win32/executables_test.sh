#!/usr/bin/env bash
# The executables as Windows sees them, for i686 and x86-64 alike:
#  - console programs (the console subsystem) of the right machine type;
#  - linked statically: they import Windows system DLLs only, so they run from any folder
#    without the compiler's runtime beside them;
#  - their resources: the manifest that declares them dpi-aware (so that the system shows
#    the picture unstretched), the version information, and the icon MAINICON, which is the
#    drawing of the Linux icon (the icon tool's file) and loads as a 32 x 32 icon.
source "$(dirname "$0")/lib.sh"
: "${WINDOWS_BUILDS:?}" "${WINDOWS_OBJDUMPS:?}" "${ICON_TOOL:?}" "${ORBITS_VERSION:?}"

# What every Windows installation has; the C runtime msvcrt.dll among them, ole32.dll,
# through which orbits-trace reaches the system's image encoder, and ADVAPI32.dll, which tells
# it whose a file is (a leftover of its own, beside the picture it replaces).
allowed=" KERNEL32.dll USER32.dll GDI32.dll msvcrt.dll ole32.dll ADVAPI32.dll "
"$ICON_TOOL" "$WORK/drawing.ico"
# The version information has four numbers: 0.1 is 0.1.0.0.
IFS=. read -r major minor patch <<<"$ORBITS_VERSION"
version="$major.${minor:-0}.${patch:-0}.0"

read -r -a builds <<<"$WINDOWS_BUILDS"
read -r -a objdumps <<<"$WINDOWS_OBJDUMPS"
formats=(pei-i386 pei-x86-64)
for i in "${!builds[@]}"; do
    for program in orbits orbits-trace; do
        exe="${builds[$i]}/src/$program.exe"
        echo "--- $exe"
        [ -f "$exe" ] || fail "no $exe"
        "${objdumps[$i]}" -p "$exe" >"$WORK/headers"
        grep -q "file format ${formats[$i]}$" "$WORK/headers" || fail "$exe is not ${formats[$i]}"
        grep -q "^Subsystem[[:space:]]*00000003[[:space:]]*(Windows CUI)" "$WORK/headers" ||
            fail "$exe is not a console program: $(grep Subsystem "$WORK/headers")"
        while read -r dll; do
            [[ $allowed == *" $dll "* ]] || fail "$exe imports $dll, which is not a Windows system DLL"
        done < <(sed -n 's/^[[:space:]]*DLL Name: //p' "$WORK/headers")
        grep -q "DLL Name: KERNEL32.dll" "$WORK/headers" || fail "no import table read from $exe"

        "$WINE64" "$WINDOWS_PROBE" resources "$exe" | tr -d '\r' >"$WORK/resources"
        grep -qx "manifest_dpi_aware yes" "$WORK/resources" ||
            fail "$exe does not declare itself dpi-aware: $(cat "$WORK/resources")"
        grep -qx "version $version" "$WORK/resources" ||
            fail "$exe is not version $version: $(cat "$WORK/resources")"
        loads=$("$WINE64" "$WINDOWS_PROBE" icon "$exe" "$WORK/resource.ico" | tr -d '\r') ||
            fail "no icon MAINICON in $exe"
        [ "$loads" = "loads 32x32" ] || fail "MAINICON of $exe: $loads"
        cmp "$WORK/drawing.ico" "$WORK/resource.ico" || fail "MAINICON of $exe is not the drawing"
    done
done
echo "PASS"
