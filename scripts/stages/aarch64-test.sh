#!/usr/bin/env bash
# Builds Velmaro for aarch64 (64-bit ARM Linux, portable arithmetic) into
# build-aarch64/ with Debian's cross compiler, runs its library, command-line
# and hardening tests under qemu user emulation, and compares its outputs
# and logs with those of the native build byte for byte.
#
#   scripts/stages/aarch64-test.sh [NATIVE_BUILD]   # build/ by default
#   POINTS=200000 scripts/stages/aarch64-test.sh    # fewer random points (a million by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build}
build=$root/build-aarch64

"$root/scripts/install-deps.sh" cross

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARO_BUILD_APP=OFF -DVELMARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
built=$SECONDS

# Every test program runs under qemu (the toolchain's emulator), velmaro-cli
# through the script cli/velmaro-cli-emulated. Left out: the hardening tests
# that start velmaro-cli themselves by fork and exec of its path, which
# cannot start an arm64 program here (no binfmt handler): the preloaded
# fault shim, whose LD_PRELOAD would reach qemu rather than the program
# anyway, the real faults through velmaro-cli, the concurrent processes, and
# velmaro-cli stopped by signals and killed at random.
excluded='RotateRunFault\.ThroughVelmaroCli/|RealFaultThroughCli\.'
excluded+='|ConcurrentRuns\.(SameOutputEndsAsOneWholeBoard|InputReplacedMeanwhileIsReadWhole)$'
excluded+='|StopSignal\.|KilledAtRandom\.'
(cd "$build" && ctest --output-on-failure -j"$(nproc)" -E "$excluded")
tested=$SECONDS

# The native side: only what the comparison runs.
if [ ! -e "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j"$(nproc)" --target velmaro-cli random_points
LAUNCHER_B=qemu-aarch64 "$root/scripts/stages/compare-arithmetic.sh" "$native" "$build"
echo "aarch64-test.sh: built in $built s, tested in $((tested - built)) s," \
  "compared in $((SECONDS - tested)) s"
