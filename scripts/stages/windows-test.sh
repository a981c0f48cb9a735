#!/usr/bin/env bash
# Builds the library, velmaro-cli and their tests for 64-bit Windows with
# MinGW-w64 into build-windows/, runs clang-tidy on the Win32 and GDI+
# sources, runs the library's tests under wine (the
# Win32 file layer's faults among them: missing file 2, missing folder 3,
# access denied 5, the same file 32, a full disk; the picture drawn with
# GDI+; the window's widget set and form; velmaro-cli.exe stopped by the
# console's events and killed, leaving no temporary), checks velmaro-cli's own failures
# and its PNG picture, compares its outputs and logs with those of the native
# build byte for byte, drives velmaro.exe with real input events
# (windows-window-test.sh) and installs and uninstalls the installer
# (windows-installer-test.sh).
#
#   scripts/stages/windows-test.sh [NATIVE_BUILD]   # build/ by default
#   POINTS=200000 scripts/stages/windows-test.sh    # fewer random points (a million by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build}
build=$root/build-windows

"$root/scripts/install-deps.sh" cross

# A prefix of its own, made before the first program runs: a program started
# while wine sets a prefix up can wait for it for a very long time.
export WINEDEBUG=-all
export WINEPREFIX=$build/wine-prefix
mkdir -p "$build"
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
[ -e "$WINEPREFIX/system.reg" ] || { echo "windows-test.sh: wine made no prefix in $WINEPREFIX" >&2; exit 1; }
# One server for the whole script: a server left to exit on its own, a few
# seconds after the last program, can exit while the next one connects, and
# that program then dies with "wine client error: Connection reset by peer".
# The window's programs need a display: an Xvfb of the script's own, which
# the wine server and wine's desktop keep for the whole script.
. "$root/scripts/lib/xvfb.sh"
start_xvfb 1280x1024
xvfb=$xvfb_pid
wineserver -k 2>/dev/null || true
wineserver -p
# Wine's windows unmanaged: the display has no window manager, for which a
# managed window waits 2 s as it is hidden.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
rm -f "$WINEPREFIX/reruns.log"
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARO_BUILD_APP=ON -DVELMARO_BUILD_BENCH=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
built=$SECONDS

# clang-tidy with .clang-tidy, as scripts/check.sh runs it on the Linux
# build, on the sources only this build compiles: the Win32 and GDI+ ones.
# clang reads them as MinGW-w64's g++ does, with its target, its headers and
# its libstdc++, whose folders are given by hand: clang does not take
# Debian's GCC version folder (12-posix) for one.
libstdcxx=()
while read -r folder; do
  libstdcxx+=("-extra-arg=-isystem$folder")
done < <(x86_64-w64-mingw32-g++-posix -xc++ -E -v /dev/null 2>&1 |
         sed -n '/^#include <\.\.\.>/,/^End/p' | grep '/include/c++')
run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=--target=x86_64-w64-mingw32 \
  -extra-arg=--sysroot=/usr/x86_64-w64-mingw32 -extra-arg=-nostdinc++ "${libstdcxx[@]}" \
  "^$root/(files|picture|cli|app)/.*(win32|gdiplus).*\.cpp$" \
  >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error): " "$build/clang-tidy.log" | sort -u >&2
  echo "windows-test.sh: clang-tidy found the faults above (whole output: $build/clang-tidy.log)" >&2
  exit 1
}
tidied=$SECONDS

# Each test program runs whole under wine: one wine process per program
# rather than one per test, as ctest would start them, saves minutes.
for program in "$build"/tests/{arithmetic,files,board,run,picture,widgets,cli_win32,app_win32}/*_tests.exe; do
  echo "windows-test.sh: ${program#"$build"/}"
  "$root/scripts/lib/wine-run" "$program" --gtest_brief=1
done
tested=$SECONDS

# velmaro-cli's own failures on Windows: the message names the file, the
# codes are Windows' own, and nothing is left behind.
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
cli="$root/scripts/lib/wine-run $build/cli/velmaro-cli"
board=$root/tests/boards/kicad_DEMO.PCB
cp "$board" "$work/board.pcb"
mkdir "$work/folder"
expect_failure() {  # MESSAGE ARGUMENTS...
  local message=$1 status=0
  shift
  $cli -q "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 1 ] || [ "$(cat "$work/err")" != "velmaro-cli: $message" ]; then
    echo "windows-test.sh: velmaro-cli $* exited with $status and said: $(cat "$work/err")" >&2
    echo "  expected exit 1 and: velmaro-cli: $message" >&2
    exit 1
  fi
}
expect_failure "the board to turn $work/missing.pcb: File not found." "$work/missing.pcb" "$work/out.pcb"
expect_failure "the output $work/nofolder/out.pcb: its folder does not exist: Invalid filename." \
  "$work/board.pcb" "$work/nofolder/out.pcb"
expect_failure "the board to turn $work/folder: it is a folder: File access denied." \
  "$work/folder" "$work/out.pcb"
expect_failure "the output $work/board.pcb: it is the board being read: I/O error 32." \
  "$work/board.pcb" "$work/board.pcb"
cmp -s "$board" "$work/board.pcb" || { echo "windows-test.sh: the refused run changed its input" >&2; exit 1; }
# An existing output is replaced; - stands for the standard streams.
echo old >"$work/out.pcb"
$cli -q "$work/board.pcb" "$work/out.pcb"
$cli -q - - <"$board" >"$work/piped.pcb"
cmp -s "$work/out.pcb" "$work/piped.pcb" || { echo "windows-test.sh: - - differs from files" >&2; exit 1; }
# --picture writes a PNG (GDI+) and leaves the output as it is without one;
# SVG and PDF are refused as wrong usage before the run.
$cli -q --picture "$work/turn.png" "$work/board.pcb" "$work/pictured.pcb"
cmp -s "$work/out.pcb" "$work/pictured.pcb" || { echo "windows-test.sh: --picture changed the output" >&2; exit 1; }
header=$(od -An -tx1 -N26 "$work/turn.png" | tr -d ' \n')
# The signature, then the IHDR chunk of 13 bytes: 8 bits a channel, RGB.
if [[ $header != 89504e470d0a1a0a0000000d49484452????????????????0802 ]]; then
  echo "windows-test.sh: --picture wrote no RGB PNG: $header" >&2
  exit 1
fi
for refused in svg pdf; do
  status=0
  $cli -q --picture "$work/turn.$refused" "$work/board.pcb" "$work/refused.pcb" 2>"$work/err" || status=$?
  expected="velmaro-cli: --picture: $work/turn.$refused: the name must end in .png (on Windows pictures are PNG only)"
  if [ "$status" -ne 2 ] || [ "$(head -n 1 "$work/err")" != "$expected" ] ||
     [ -e "$work/turn.$refused" ] || [ -e "$work/refused.pcb" ]; then
    echo "windows-test.sh: --picture turn.$refused exited with $status and said: $(cat "$work/err")" >&2
    exit 1
  fi
done
# A picture named as the output in other letters would replace it: wrong
# usage, and nothing runs.
status=0
$cli -q --picture "$work/TURNED.PNG" "$work/board.pcb" "$work/turned.png" 2>"$work/err" || status=$?
if [ "$status" -ne 2 ] || [ -e "$work/turned.png" ] ||
   [ "$(head -n 1 "$work/err")" != "velmaro-cli: --picture: $work/TURNED.PNG is a board of this run" ]; then
  echo "windows-test.sh: --picture naming the output exited with $status and said: $(cat "$work/err")" >&2
  exit 1
fi
echo "windows-test.sh: --picture writes PNG, refuses SVG and PDF and a board's name in other letters"
if ls -A "$work" | grep -q '^\.velmaro-'; then
  echo "windows-test.sh: a temporary file was left behind" >&2
  exit 1
fi
echo "windows-test.sh: velmaro-cli's failures, replacing and standard streams as on Linux"

if [ ! -e "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j"$(nproc)" --target velmaro-cli random_points
LAUNCHER_B="$root/scripts/lib/wine-run" "$root/scripts/stages/compare-arithmetic.sh" "$native" "$build"
if [ -s "$WINEPREFIX/reruns.log" ]; then
  echo "windows-test.sh: programs run again after their wine server died:"
  cat "$WINEPREFIX/reruns.log"
fi
echo "windows-test.sh: built in $built s, clang-tidy in $((tidied - built)) s," \
  "tested in $((tested - tidied)) s," \
  "compared in $((SECONDS - tested)) s"
compared=$SECONDS
"$root/scripts/stages/windows-window-test.sh" "$build" "$native"
"$root/scripts/stages/windows-installer-test.sh" "$native" "$build"
echo "windows-test.sh: the window driven and the installer checked in $((SECONDS - compared)) s"
