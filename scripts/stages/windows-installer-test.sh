#!/usr/bin/env bash
# Tests the Windows packages of the MinGW-w64 build (build-windows/ unless
# given) under wine, in windows-test.sh's prefix: makes the installer and the
# ZIP (the target package), installs silently for the user, runs the
# installed velmaro-cli on the demo board against the native one byte for
# byte, checks the installed files (the user guide in place of the
# developer's README), the Start-menu entries of the program and the guide,
# and the uninstall key with its size, uninstalls silently and checks that
# nothing installed is left, and that the ZIP holds what the installer
# installs. windows-test.sh runs it last.
#
#   scripts/stages/windows-installer-test.sh [NATIVE_BUILD [WINDOWS_BUILD]]   # build/ and build-windows/ by default
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build}
build=${2:-$root/build-windows}
fail() {
  echo "windows-installer-test.sh: $*" >&2
  exit 1
}

"$root/scripts/install-deps.sh" cross
export WINEDEBUG=-all
export WINEPREFIX=$build/wine-prefix
if [ ! -e "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARO_BUILD_APP=OFF -DVELMARO_BUILD_BENCH=OFF >/dev/null
fi
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
[ -e "$WINEPREFIX/system.reg" ] || fail "wine made no prefix in $WINEPREFIX"
# One server for the whole script, as in windows-test.sh.
wineserver -k 2>/dev/null || true
wineserver -p
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
start=$SECONDS

cmake --build "$build" -j"$(nproc)" --target package >"$work/package.log" 2>&1 ||
  { grep -E "error|Error" "$work/package.log" | head >&2; fail "the packages were not made"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
installer=$build/Velmaro-$version-win64.exe
zip=$build/Velmaro-$version-win64.zip
# The programs the build makes; the window's Start-menu entry when it has one.
programs=(velmaro-cli.exe)
started=velmaro-cli.exe entry="Velmaro command line.lnk"
if [ -e "$build/app/velmaro.exe" ]; then
  programs+=(velmaro.exe)
  started=velmaro.exe entry=Velmaro.lnk
fi

windows_path() {  # VARIABLE
  wine cmd /c "echo %$1%" | tr -d '\r'
}
windows_folder=$(windows_path LOCALAPPDATA)\\Programs\\Velmaro
folder=$(winepath -u "$windows_folder")
start_menu=$(winepath -u "$(windows_path APPDATA)")/Microsoft/Windows/Start\ Menu/Programs
shortcut=$start_menu/$entry
guide="Velmaro Guide.html"
guide_shortcut="$start_menu/Velmaro Guide.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmaro'
# What a run stopped half-way left, so that what is found below is this run's.
rm -rf "$folder" "$shortcut" "$guide_shortcut"
wine reg delete "$key" /f >/dev/null 2>&1 || true

# Wine runs every program as an administrator; Windows reads from the
# installer's manifest that it needs none.
grep -aq 'requestedExecutionLevel level="asInvoker"' "$installer" ||
  fail "$(basename "$installer") asks for more than the user's rights"
wine "$installer" /S || fail "the installer failed with $?"
expected=$(printf '%s\n' "${programs[@]}" "$guide" copyright.txt Uninstall.exe | sort)
[ "$(ls -A "$folder" | sort)" = "$expected" ] ||
  fail "$folder holds $(ls -A "$folder" | tr '\n' ' '), not $(echo "$expected" | tr '\n' ' ')"
# The link holds its target's path as text.
strings -a "$shortcut" | grep -qxF "$windows_folder\\$started" ||
  fail "the Start-menu entry $shortcut does not start $started"
# The guide is the build's page, and its own entry opens it.
cmp -s "$folder/$guide" "$build/docs/guide.html" || fail "the installed $guide is not the build's guide.html"
strings -a "$guide_shortcut" 2>/dev/null | grep -qxF "$windows_folder\\$guide" ||
  fail "no Start-menu entry $guide_shortcut for $guide"
wine reg query "$key" /v UninstallString >/dev/null || fail "no uninstall key $key"
# The Apps list shows the installed size: the folder's, in KB.
size=$(wine reg query "$key" /v EstimatedSize | tr -d '\r' | awk '$1 == "EstimatedSize" { print $3 }')
installed_kb=$(du -sk "$folder" | cut -f1)
[ -n "$size" ] && [ $((size)) -gt 0 ] && [ $((size)) -le $((installed_kb + 16)) ] &&
  [ $((size)) -ge $((installed_kb * 9 / 10)) ] ||
  fail "the uninstall key gives the size ${size:-none}, the folder holds $installed_kb KB"
x86_64-w64-mingw32-windres -J coff -i "$folder/velmaro-cli.exe" -O rc >"$work/resources.rc"
if ! grep -q "RT_GROUP_ICON" "$work/resources.rc" ||
   ! grep -q "\"ProductVersion\", \"$version\"" "$work/resources.rc"; then
  fail "the installed velmaro-cli.exe carries no icon or no version $version"
fi

# The installed program turns the demo board as the native one does: the
# output, the log, the messages and the exit status.
[ -x "$native/cli/velmaro-cli" ] || cmake --build "$native" -j"$(nproc)" --target velmaro-cli
for side in native installed; do
  if [ "$side" = native ]; then cli=("$native/cli/velmaro-cli"); else cli=(wine "$folder/velmaro-cli.exe"); fi
  rm -f "$work/out.pcb"
  status=0
  "${cli[@]}" --angle 45 --center-x 1234 --center-y 567 "$root/tests/boards/kicad_DEMO.PCB" \
    "$work/out.pcb" >"$work/$side.log" 2>"$work/$side.err" || status=$?
  echo "exit $status" >>"$work/$side.err"
  mv "$work/out.pcb" "$work/$side.pcb"
done
for part in pcb log err; do
  cmp -s "$work/native.$part" "$work/installed.$part" ||
    fail "the installed velmaro-cli's $part differs from the native one's for kicad_DEMO.PCB"
done
echo "windows-installer-test.sh: installed for the user with /S; the installed velmaro-cli turns kicad_DEMO.PCB as the native one"

# The uninstaller runs from a copy of itself in the temporary folder and
# returns at once; it removes the install folder last, so waiting for the
# folder to go is waiting for the uninstall to end.
wine "$folder/Uninstall.exe" /S || fail "the uninstaller failed with $?"
for ((tenths = 0; tenths < 600; tenths++)); do
  [ -e "$folder" ] || break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "the uninstaller left $folder: $(ls -A "$folder" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry $shortcut"
[ ! -e "$guide_shortcut" ] || fail "the uninstaller left the Start-menu entry $guide_shortcut"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left the key $key"
echo "windows-installer-test.sh: uninstalled with /S: no file, folder, Start-menu entry or key is left"

# The ZIP holds the same files in one folder, but for the uninstaller.
zipped=$(unzip -Z1 "$zip" | sed -n "s|^Velmaro-$version-win64/||p" | grep -v '/$' | sort)
[ "$zipped" = "$(echo "$expected" | grep -vx Uninstall.exe)" ] ||
  fail "$(basename "$zip") holds $(echo "$zipped" | tr '\n' ' ')"
echo "windows-installer-test.sh: the ZIP holds ${programs[*]}, $guide and copyright.txt"
echo "windows-installer-test.sh: packaged and tested in $((SECONDS - start)) s"
