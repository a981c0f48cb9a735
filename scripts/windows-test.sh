#!/usr/bin/env bash
# Builds the library, velmaro-cli and their tests for 64-bit Windows with
# MinGW-w64 into build-windows/, runs the library's tests under wine (the
# Win32 file layer's faults among them: missing file 2, missing folder 3,
# access denied 5, the same file 32, a full disk), and compares velmaro-cli's
# outputs and logs with those of the native build byte for byte.
#
#   scripts/windows-test.sh [NATIVE_BUILD]   # build/ by default
#   POINTS=200000 scripts/windows-test.sh    # fewer random points (a million by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARO_BUILD_APP=OFF -DVELMARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
built=$SECONDS

# The test programs run under wine, the toolchain's emulator.
(cd "$build" && ctest --output-on-failure -j"$(nproc)")
tested=$SECONDS

if [ ! -e "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j"$(nproc)" --target velmaro-cli random_points
LAUNCHER_B="$root/scripts/wine-run" "$root/scripts/compare-arithmetic.sh" "$native" "$build"
wineserver -k || true
echo "windows-test.sh: built in $built s, tested in $((tested - built)) s," \
  "compared in $((SECONDS - tested)) s"
